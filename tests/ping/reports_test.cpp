/*
 * Checks the monitor's printed reports: the status line and its header, the ping rate and
 * elapsed-time figures in it, the throttled refresh that rewrites the line in place with
 * backspaces, the histograms, and the interruption and statistics overviews. The text builders get
 * hand-made statistics; the Reports fixture drives the printing functions with a manual clock, a
 * fixed wall clock in UTC and captured stdout, saving and restoring the global pingSettings they
 * also read.
 */
#include "ping/reports.h"

#include "app/settings.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr int kEsc = 27;
constexpr int kSpace = 32;

// An all-zero status line; its length must equal kStatusLineWidth, the number of backspaces a
// refresh uses to rewrite the line.
const char* const kZeroLine = "00:00:00          0       0     0     0      0.0        0      0ms       0";

// 2024-01-02,03:04:05 UTC and one minute one second later.
constexpr std::time_t kStartWallClock = 1704164645;
std::time_t wallClockNow = kStartWallClock;
// Installed as the wall-clock source, so dates and clock times come from wallClockNow, which tests
// move by hand.
std::time_t fixedWallClock() { return wallClockNow; }

class Reports : public ::testing::Test {
protected:
    void SetUp() override {
        // UTC keeps the local-time texts built from the fixed wall clock the same on every
        // machine.
        setenv("TZ", "UTC", 1);
        tzset();
        setActiveClock(&clock);
        setWallClockSource(fixedWallClock);
        wallClockNow = kStartWallClock;
        // Saved because the log-file test writes into the global pingSettings; the tests pass
        // their own settings object to the printing functions.
        savedSettings = pingSettings;
        // Start, refresh and rate ticks all begin at the clock's current reading, so advances of
        // the manual clock become the elapsed times.
        monitor.monitorStartTick = clock.nowMs();
        monitor.status.lastRefreshTick = clock.nowMs();
        monitor.status.rateReferenceTick = clock.nowMs();
        monitor.status.startText = localDateTimeText();
        // Refresh prints nothing without statisticsOnly, as the quiet test shows.
        settings.statisticsOnly = true;
    }
    void TearDown() override {
        setActiveClock(nullptr);
        setWallClockSource(nullptr);
        pingSettings = savedSettings;
    }

    std::string refresh() {
        testing::internal::CaptureStdout();
        refreshStatusLine(monitor, settings);
        return testing::internal::GetCapturedStdout();
    }

    ManualClock clock{500000};
    PingSettings settings;
    PingSettings savedSettings;
    PingMonitor monitor;
};

TEST(StatusLineText, ZeroLineIsTheLayoutOfAnAllZeroStatusLine) {
    std::string header = statusHeaderText();
    // The header ends with the zero line, which the first refresh then backspaces over.
    EXPECT_EQ(header, std::string("\nTime(hh:mm:ss) sent    lost  ICMP   CRC  pings/s     loop  interr.   count\n") +
                          kZeroLine);
    EXPECT_EQ(statusLineText({}, MonitorStatistics{}, StatusLine{}, 0), kZeroLine);
    EXPECT_EQ(std::string(kZeroLine).size(), static_cast<std::size_t>(kStatusLineWidth));
}

TEST(StatusLineText, OneInterruption) {
    MonitorStatistics stats;
    stats.sent = 12;
    stats.timeouts = 3;
    stats.icmpErrors = 1;
    stats.shownInterruptionMs = 3000;
    stats.shownOverloadMark = '!';
    stats.interruptions = 1;
    StatusLine status;
    status.rateWhole = 1;
    status.rateTenths = 5;
    // {1, 2, 3} is hours, minutes and seconds; a 3000 ms interruption prints in ms followed by its
    // overload mark.
    EXPECT_EQ(statusLineText({1, 2, 3}, stats, status, 2),
              "01:02:03         12       3     1     0      1.5        2   3000ms!      1");
    // 12345 ms prints as 12s, and 60 seconds are shown as given, not carried into minutes.
    stats.shownInterruptionMs = 12345;
    stats.shownOverloadMark = ' ';
    EXPECT_EQ(statusLineText({0, 0, 60}, stats, status, 2),
              "00:00:60         12       3     1     0      1.5        2     12s        1");
}

TEST(PingRate, RequestsPerSecondRoundedToOneDecimal) {
    struct Case {
        int32_t requests;
        uint32_t elapsedMs;
        int32_t whole, tenths;
    };
    // Rate is requests over elapsed time rounded to tenths: 2 in 3000 ms is 0.667, shown 0.7; 1 in
    // 1010 ms is 0.990, shown 1.0; 1 in 2010 ms is 0.4975, shown 0.5.
    const Case cases[] = {
        {3, 2000, 1, 5}, {2, 3000, 0, 7}, {1, 2010, 0, 5}, {1, 1010, 1, 0}, {250, 10, 25000, 0},
        {0, 1000, 9, 9},   // nothing counted: keeps its figure
        {-1, 1000, 9, 9},  // just started or reset
        {5, 0, 9, 9},      // no time has passed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.requests << " requests over " << c.elapsedMs << " ms");
        StatusLine status;
        status.rateWhole = 9;
        status.rateTenths = 9;
        status.rateReferenceTick = 1000;
        status.requestsSinceRate = c.requests;
        updatePingRate(status, 1000 + c.elapsedMs);
        EXPECT_EQ(status.rateWhole, c.whole);
        EXPECT_EQ(status.rateTenths, c.tenths);
    }
}

TEST(ElapsedTime, SplitsWithRoundedSeconds) {
    struct Case {
        uint32_t ms;
        int32_t h, m, s;
    };
    // Seconds are rounded after the split: 500 ms gives 1 s and 59990 ms gives 0:00:60, not
    // 0:01:00; the largest tick, 4294967295 ms, is 1193 h 2 min 47.295 s.
    const Case cases[] = {{0, 0, 0, 0},          {499, 0, 0, 0},        {500, 0, 0, 1},
                          {59990, 0, 0, 60},     {60000, 0, 1, 0},      {3600000, 1, 0, 0},
                          {3723400, 1, 2, 3},    {4294967295u, 1193, 2, 47}};
    for (const Case& c : cases) {
        HourMinuteSecond t = splitElapsedMs(c.ms);
        EXPECT_EQ(t.hours, c.h) << c.ms;
        EXPECT_EQ(t.minutes, c.m) << c.ms;
        EXPECT_EQ(t.seconds, c.s) << c.ms;
    }
}

TEST(TickWrap, StartAndRateCountFromZeroAfterTheClockWrapped) {
    StatusLine status;
    status.rateReferenceTick = 4294967000u;
    status.requestsSinceRate = 7;
    uint32_t start = 4294960000u;
    // A reading not below the start is no wrap and changes nothing; a reading of 200, below the
    // start, resets start, rate reference and request count to zero.
    restartTicksAfterWrap(status, start, 4294967290u);
    EXPECT_EQ(start, 4294960000u);
    restartTicksAfterWrap(status, start, 200);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(status.rateReferenceTick, 0u);
    EXPECT_EQ(status.requestsSinceRate, 0);
}

TEST_F(Reports, FirstRefreshPrintsHeaderThenRewritesInPlaceWithClockTime) {
    settings.showClockTime = true;
    wallClockNow = 45296;  // 12:34:56
    monitor.loopNumber = 1;
    monitor.statistics.sent = 1;
    monitor.status.requestsSinceRate = 0;
    // The first refresh prints the header, then backspaces over its zero line before writing the
    // current line.
    const std::string back(kStatusLineWidth, '\b');
    const std::string line = "12:34:56          1       0     0     0      0.0        1      0ms       0";
    EXPECT_EQ(refresh(), statusHeaderText() + back + line);
    EXPECT_FALSE(monitor.headerDue);

    clock.advance(100);
    EXPECT_EQ(refresh(), "") << "at most about five refreshes a second";
    monitor.statistics.runStartTick = 1;
    EXPECT_EQ(refresh(), back + line) << "always during a run of lost pings";
    monitor.statistics.runStartTick = 0;
    monitor.pingIndex = settings.pingsPerLoop - 1;
    EXPECT_EQ(refresh(), back + line) << "always at the last ping of the loop";
    monitor.pingIndex = 0;
    // 210 ms more is past the throttle, so the line prints again.
    clock.advance(210);
    EXPECT_EQ(refresh(), back + line);
}

TEST_F(Reports, RefreshShowsTimeSinceStartAndRate) {
    monitor.headerDue = false;
    // 59990 ms rounds to 60 seconds; 3 requests over 59.99 s is 0.05 per second, rounded to 0.1.
    clock.advance(59990);
    monitor.statistics.sent = 3;
    monitor.status.requestsSinceRate = 3;
    EXPECT_EQ(refresh(), std::string(kStatusLineWidth, '\b') +
                             "00:00:60          3       0     0     0      0.1        0      0ms       0");
}

TEST_F(Reports, QuietAndNoStatisticsPrintNothing) {
    settings.quiet = true;
    clock.advance(1000);
    EXPECT_EQ(refresh(), "");
    EXPECT_TRUE(monitor.headerDue) << "left for a later refresh";
    settings.quiet = false;
    settings.statisticsOnly = false;
    // Without statisticsOnly no status line is printed either.
    EXPECT_EQ(refresh(), "");
}

TEST_F(Reports, PacketDumpBringsTheHeaderBackEveryRefresh) {
    settings.packetDump = true;
    monitor.headerDue = false;
    // Refreshes 300 ms apart clear the throttle, and each one starts with the full header.
    clock.advance(300);
    EXPECT_EQ(refresh().rfind(statusHeaderText(), 0), 0u);
    clock.advance(300);
    EXPECT_EQ(refresh().rfind(statusHeaderText(), 0), 0u);
}

TEST(HistogramText, LostPingsInColumnMajorCells) {
    Histogram histogram = makeLostPingsHistogram();
    // counts[1] shows in the first cell and counts[6] in the sixth, the <= 10 cell; cells run down
    // four rows of three columns, an empty cell shows a dash, and 1234567 fills the whole
    // seven-character field.
    histogram.counts[1] = 3;
    histogram.counts[6] = 1234567;
    EXPECT_EQ(histogramText(histogram, 1, 1, 1, "pings", "pings"),
              " <=     1 pings:      3    <=     5 pings:      -    <=   100 pings:      -   \n"
              " <=     2 pings:      -    <=    10 pings:1234567    <=   200 pings:      -   \n"
              " <=     3 pings:      -    <=    20 pings:      -    <=   500 pings:      -   \n"
              " <=     4 pings:      -    <=    50 pings:      -     >   500 pings:      -   \n");
}

TEST(HistogramText, MillisecondsUpToThresholdThenSeconds) {
    Histogram histogram = makeInterruptionTimeHistogram();
    std::string text = histogramText(histogram, 10000, 1, 1000, "ms", "s");
    // 27 cells in nine rows of three; each cell is 26 characters and each row ends in a newline,
    // 79 per row. From 10 s on, bounds are divided by 1000 and shown in s; with 0 as the third
    // argument, or an empty Histogram, the text is empty.
    ASSERT_EQ(text.size(), 9u * (3 * 26 + 1));
    EXPECT_EQ(text.substr(0, 79),
              " <=    10 ms   :      -    <=   700 ms   :      -    <=    50 s    :      -   \n");
    EXPECT_EQ(text.substr(8 * 79),
              " <=   600 ms   :      -    <=    20 s    :      -     > 10000 s    :      -   \n");
    EXPECT_EQ(histogramText(histogram, 10000, 0, 1000, "ms", "s"), "");
    EXPECT_EQ(histogramText(Histogram{}, 10000, 1, 1000, "ms", "s"), "");
}

TEST(InterruptionOverview, EmptyLog) {
    InterruptionLog log;
    EXPECT_EQ(interruptionOverviewText(MonitorStatistics{}, log),
              "\n\nInterruptions total:      0   in statistics:      0\nTime(hh:mm:ss)  interr.    lost");
}

TEST(InterruptionOverview, EntriesWithTimeDurationLostPingsAndMark) {
    InterruptionLog log;
    log.logCount = 2;
    // Entries are read from index 1 up to logCount, each with start as seconds of the day,
    // duration in ms, lost pings and mark: 3723 becomes 01:02:03, 10000 ms becomes 10s; "in
    // statistics" is logCount, the total is stats.interruptions.
    log.entries[1] = {3723, 3000, 2, ' '};
    log.entries[2] = {-5, 10000, 2, '!'};  // -g: began five seconds before midnight
    MonitorStatistics stats;
    stats.interruptions = 3;  // one still under way, not yet logged
    EXPECT_EQ(interruptionOverviewText(stats, log),
              "\n\nInterruptions total:      3   in statistics:      2\nTime(hh:mm:ss)  interr.    lost"
              "\n01:02:03         3000ms       2  "
              "\n00:00:-05           10s        2 !");
}

TEST(InterruptionOverview, WrappedLogListsTheLastTenThousandOldestFirst) {
    // Built on the heap, as it holds kInterruptionLogCapacity entries; each entry's lostPings is
    // its index, so with logCount 1 and wrapped set the listing must begin at entry 2 and end at
    // entry 1, in lines of 34 characters.
    auto log = std::make_unique<InterruptionLog>();
    for (int32_t i = 1; i <= kInterruptionLogCapacity; ++i) log->entries[static_cast<std::size_t>(i)].lostPings = i;
    log->logCount = 1;
    log->wrapped = true;
    MonitorStatistics stats;
    stats.interruptions = kInterruptionLogCapacity + 1;
    std::string text = interruptionOverviewText(stats, *log);
    const std::string header =
        "\n\nInterruptions total:  10001   in statistics:  10000\nTime(hh:mm:ss)  interr.    lost";
    ASSERT_EQ(text.rfind(header, 0), 0u);
    EXPECT_EQ(text.substr(header.size(), 34), "\n00:00:00            0ms       2  ");
    EXPECT_EQ(text.substr(text.size() - 34), "\n00:00:00            0ms       1  ");
    EXPECT_EQ(text.size(), header.size() + kInterruptionLogCapacity * 34u);
}

TEST(StatisticsOverview, EmptyRun) {
    StatusLine status;
    status.startText = "2024-01-02,03:04:05";
    status.currentText = "2024-01-02,03:05:06";
    // {0, 1, 1} is the duration handed in as hours, minutes and seconds.
    EXPECT_EQ(statisticsOverviewText(MonitorStatistics{}, status, {0, 1, 1}),
              "\n\nTime:\nstart: 2024-01-02,03:04:05 current: 2024-01-02,03:05:06 duration: 00:01:01\n"
              "\nElapsed ping time statistics:\n"
              "Average time:       0 ms    max. time:       0 ms\n"
              " <=    10 ms   :      -    <=   200 ms   :      -    <=  5000 ms   :      -   \n"
              " <=    20 ms   :      -    <=   500 ms   :      -    <=    10 s    :      -   \n"
              " <=    50 ms   :      -    <=  1000 ms   :      -    <=    20 s    :      -   \n"
              " <=   100 ms   :      -    <=  2000 ms   :      -     >    20 s    :      -   \n"
              "\nPings statistics:\n"
              "Total sent:         0     ICMP errors:      0     corrupted:      0\n"
              "\nLost pings statistics:\n"
              "Total lost :        0\n"
              " <=     1 pings:      -    <=     5 pings:      -    <=   100 pings:      -   \n"
              " <=     2 pings:      -    <=    10 pings:      -    <=   200 pings:      -   \n"
              " <=     3 pings:      -    <=    20 pings:      -    <=   500 pings:      -   \n"
              " <=     4 pings:      -    <=    50 pings:      -     >   500 pings:      -   \n"
              "\nInterruption time statistics:\n"
              "Interruptions:      0    maximum time:      0ms   overload situations:      0\n"
              " <=    10 ms   :      -    <=   700 ms   :      -    <=    50 s    :      -   \n"
              " <=    20 ms   :      -    <=   800 ms   :      -    <=   100 s    :      -   \n"
              " <=    50 ms   :      -    <=   900 ms   :      -    <=   200 s    :      -   \n"
              " <=   100 ms   :      -    <=  1000 ms   :      -    <=   500 s    :      -   \n"
              " <=   200 ms   :      -    <=  1500 ms   :      -    <=  1000 s    :      -   \n"
              " <=   300 ms   :      -    <=  2000 ms   :      -    <=  2000 s    :      -   \n"
              " <=   400 ms   :      -    <=  5000 ms   :      -    <=  5000 s    :      -   \n"
              " <=   500 ms   :      -    <=    10 s    :      -    <= 10000 s    :      -   \n"
              " <=   600 ms   :      -    <=    20 s    :      -     > 10000 s    :      -   \n");
}

TEST(StatisticsOverview, OneInterruptionFigures) {
    MonitorStatistics stats;
    // Replies of 10 and 20 ms give an average of 15, a maximum of 20 and one count each in the 10
    // and 20 ms cells; the timeout adds one lost ping.
    countOutcome(stats, EchoOk, 10);
    countOutcome(stats, EchoOk, 20);
    countOutcome(stats, EchoTimeout, 0);
    stats.sent = 3;
    stats.interruptions = 1;
    stats.overloads = 1;
    stats.maxInterruptionMs = 12000;
    std::string text = statisticsOverviewText(stats, StatusLine{}, {1, 0, 0});
    EXPECT_NE(text.find("Average time:      15 ms    max. time:      20 ms\n"
                        " <=    10 ms   :      1    <=   200 ms   :      -    <=  5000 ms   :      -   \n"
                        " <=    20 ms   :      1 "),
              std::string::npos);
    EXPECT_NE(text.find("Total sent:         3     ICMP errors:      0     corrupted:      0\n"), std::string::npos);
    EXPECT_NE(text.find("Total lost :        1\n"), std::string::npos);
    EXPECT_NE(text.find("Interruptions:      1    maximum time:     12s    overload situations:      1\n"),
              std::string::npos);
    EXPECT_NE(text.find(" duration: 01:00:00\n"), std::string::npos);
}

// The overviews reach the screen and the log file alike; which ones depends
// on -E, -e and the key.
TEST_F(Reports, OverviewsGoToScreenAndLogAlike) {
    struct Case {
        bool interruptionsAtEnd, statisticsAtEnd;
        int key;
        bool interruptionOverview, statisticsOverview;
    };
    const Case cases[] = {
        {true, true, kEsc, true, true},   {false, false, kSpace, false, true}, {true, false, kSpace, true, true},
        {true, false, kEsc, true, false}, {false, true, 255, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "-E " << c.interruptionsAtEnd << " -e " << c.statisticsAtEnd << " key "
                                        << c.key);
        // A fresh temporary file per case serves as the log; the global pingSettings.logFile is
        // set because the settings passed to printOverviews are the fixture's own, and it is reset
        // once the case is done.
        std::FILE* logFile = std::tmpfile();
        ASSERT_NE(logFile, nullptr);
        pingSettings.logFile.given = true;
        pingSettings.logFile.stream = logFile;
        settings.interruptionsAtEnd = c.interruptionsAtEnd;
        settings.statisticsAtEnd = c.statisticsAtEnd;
        monitor.headerDue = false;
        // Each case moves both clocks on by 61 s, so the statistics overview has a duration to
        // show.
        clock.advance(61000);
        wallClockNow += 61;

        testing::internal::CaptureStdout();
        printOverviews(monitor, settings, c.key);
        std::string screen = testing::internal::GetCapturedStdout();

        std::string expected;
        if (c.interruptionOverview) expected += interruptionOverviewText(monitor.statistics, interruptionLog);
        if (c.statisticsOverview) {
            HourMinuteSecond sinceStart = splitElapsedMs(clock.nowMs() - monitor.monitorStartTick);
            expected += statisticsOverviewText(monitor.statistics, monitor.status, sinceStart);
        }
        // printOverviews adds one newline after the overviews and sets headerDue, so the status
        // header is printed again.
        expected += "\n";
        EXPECT_EQ(screen, expected);
        EXPECT_TRUE(monitor.headerDue);

        // One byte longer than the screen text, so extra bytes in the log would make the two
        // differ.
        std::string logged(screen.size() + 1, '\0');
        std::rewind(logFile);
        logged.resize(std::fread(logged.data(), 1, logged.size(), logFile));
        EXPECT_EQ(logged, screen);
        std::fclose(logFile);
        pingSettings.logFile = FileOption{};
    }
}

TEST_F(Reports, StatisticsOverviewDatesAndDuration) {
    settings.statisticsAtEnd = true;
    clock.advance(61000);
    wallClockNow += 61;
    testing::internal::CaptureStdout();
    printOverviews(monitor, settings, kEsc);
    std::string screen = testing::internal::GetCapturedStdout();
    // Start is the wall clock at SetUp and current is 61 s later; the text ends in the overview's
    // own newline plus the one printOverviews adds.
    EXPECT_EQ(screen.rfind("\n\nTime:\nstart: 2024-01-02,03:04:05 current: 2024-01-02,03:05:06 duration: 00:01:01\n",
                           0),
              0u);
    EXPECT_EQ(screen.substr(screen.size() - 2), "\n\n");
}

}  // namespace
