#include "ping/statistics.h"

#include "platform/clock.h"
#include "ping/clock_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kEsc = 27;
constexpr int kNoKey = 255;

// One ping of the monitor's cycle: the pacing point, then cycleMs until the
// outcome is known (0: the nominal length for the result).
struct Ping {
    EchoResult result;
    uint32_t cycleMs = 0;
};

using Bins = std::vector<std::pair<int, int>>;  // (bin, count) of every bin above 0

Bins filledBins(const Histogram& histogram) {
    Bins bins;
    for (int j = 1; j <= histogram.binCount; ++j) {
        if (histogram.counts[static_cast<std::size_t>(j)] > 0) {
            bins.emplace_back(j, histogram.counts[static_cast<std::size_t>(j)]);
        }
    }
    return bins;
}

class Tracking : public ::testing::Test {
protected:
    void SetUp() override { setActiveClock(&clock); }
    void TearDown() override {
        setActiveClock(nullptr);
        setWallClockSource(nullptr);
    }

    // Runs one ping as the monitor does: count it, then track it.
    void ping(Ping p, int key = kNoKey, bool lastPingOfLoop = false, bool continuous = true) {
        uint32_t pacingTick = clock.nowMs();
        uint32_t nominal = static_cast<uint32_t>(settings.sendIntervalMs) +
                           (p.result == EchoTimeout ? static_cast<uint32_t>(settings.replyTimeoutMs) : 10u);
        clock.advance(p.cycleMs != 0 ? p.cycleMs : nominal);
        countOutcome(stats, p.result, 10);
        trackInterruption(stats, *log, settings, p.result, key, lastPingOfLoop, continuous, startTick, pacingTick,
                          headerDue);
    }
    void pings(const std::vector<Ping>& sequence) {
        for (const Ping& p : sequence) ping(p);
    }

    ManualClock clock{100000};
    uint32_t startTick = 100000;
    PingSettings settings;
    MonitorStatistics stats;
    std::unique_ptr<InterruptionLog> log = std::make_unique<InterruptionLog>();
    bool headerDue = false;
};

const Ping T{EchoTimeout};
const Ping R{EchoOk};
const Ping U{EchoUnreachable + 1};
const Ping C{EchoCorrupted};

struct SequenceCase {
    const char* name;
    int lostThreshold;
    bool errorsAsInterruptions;
    std::vector<Ping> sequence;
    int interruptions;
    int overloads;
    uint32_t maxInterruptionMs;
    int timeouts;
    int icmpErrors;
    Bins lostPingBins;
    Bins interruptionTimeBins;
};

TEST_F(Tracking, OutcomeSequencesGiveCountersDurationsAndBins) {
    const std::vector<SequenceCase> cases = {
        // A single lost ping lasts one timeout: the 901..1000 ms bin.
        {"single loss", 0, false, {R, T, R}, 1, 0, 1000, 1, 0, {{1, 1}}, {{13, 1}}},
        // Each further loss adds one cycle of interval plus timeout; 3000/2000 is not above 2.
        {"two losses", 0, false, {T, T, R}, 1, 0, 3000, 2, 0, {{2, 1}}, {{16, 1}}},
        // Below the threshold only the lost-pings histogram counts the run;
        // the counted run is timed from its first loss.
        {"threshold -i 2", 2, false, {T, T, R, T, T, T, R}, 1, 0, 5000, 5, 0, {{2, 1}, {3, 1}}, {{16, 1}}},
        {"-i 2, run never reaches it", 2, false, {T, T, R}, 0, 0, 0, 2, 0, {{2, 1}}, {}},
        // With -a an ICMP error or a corrupted reply extends the run (answered
        // at once, so each adds one interval and 10 ms), without -a it ends it.
        {"-a unreachable", 0, true, {T, U, C, R}, 1, 0, 3020, 1, 1, {{3, 1}}, {{16, 1}}},
        {"unreachable ends the run", 0, false, {T, U, T, C}, 2, 0, 1000, 2, 1, {{1, 2}}, {{13, 2}}},
        // Cycles of 3000 ms (two retries): no compensation, and the fifth
        // loss (12 000 ms, 12000/2000 = 6 > 5) carries the overload mark.
        {"overload", 0, false, {{0, 3000}, {0, 3000}, {0, 3000}, {0, 3000}, {0, 3000}, R}, 1, 1, 12000, 5, 0,
         {{5, 1}}, {{18, 1}}},
        {"no overload at four", 0, false, {{0, 3000}, {0, 3000}, {0, 3000}, {0, 3000}, R}, 1, 0, 9000, 4, 0,
         {{4, 1}}, {{17, 1}}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(100000);
        stats = MonitorStatistics{};
        settings.lostThreshold = c.lostThreshold;
        settings.errorsAsInterruptions = c.errorsAsInterruptions;
        pings(c.sequence);
        EXPECT_EQ(stats.interruptions, c.interruptions);
        EXPECT_EQ(stats.overloads, c.overloads);
        EXPECT_EQ(stats.maxInterruptionMs, c.maxInterruptionMs);
        EXPECT_EQ(stats.timeouts, c.timeouts);
        EXPECT_EQ(stats.icmpErrors, c.icmpErrors);
        EXPECT_EQ(filledBins(stats.lostPingsHistogram), c.lostPingBins);
        EXPECT_EQ(filledBins(stats.interruptionTimeHistogram), c.interruptionTimeBins);
        EXPECT_EQ(stats.runStartTick, 0u);
        EXPECT_EQ(stats.runOverloadMark, ' ');
    }
}

TEST_F(Tracking, OverloadMarkIsShownWhileTheRunLasts) {
    pings({{0, 3000}, {0, 3000}, {0, 3000}, {0, 3000}});
    EXPECT_EQ(stats.runOverloadMark, ' ');
    ping({0, 3000});
    EXPECT_EQ(stats.runOverloadMark, '!');
    EXPECT_EQ(stats.shownOverloadMark, '!');
    EXPECT_EQ(stats.shownInterruptionMs, 12000u);
}

TEST_F(Tracking, ShownTimeHoldsTheLongestRunWithoutU) {
    pings({T, T, R, T, R});
    EXPECT_EQ(stats.shownInterruptionMs, 3000u);
    EXPECT_FALSE(headerDue);
}

TEST_F(Tracking, ShownTimeFollowsTheRunAndHeaderComesBackWithU) {
    settings.newLinePerInterruption = true;
    ping(T);
    EXPECT_TRUE(headerDue) << "raised when the interruption is counted";
    EXPECT_EQ(stats.shownInterruptionMs, 1000u);
    headerDue = false;
    ping(T);
    EXPECT_EQ(stats.shownInterruptionMs, 3000u);
    EXPECT_FALSE(headerDue);
    ping(R);
    EXPECT_TRUE(headerDue) << "raised again when it ends";
    EXPECT_EQ(stats.shownInterruptionMs, 0u);
}

TEST_F(Tracking, RunStartingAtTickZeroStillCountsAsARun) {
    clock.set(0u - 2000u);  // the loss is detected as the tick clock wraps to 0
    ping(T);
    EXPECT_EQ(stats.runStartTick, 10u);
    EXPECT_EQ(stats.interruptions, 1);
}

// ESC, and the last ping of a monitor whose continuous mode is off, close
// the run of that very ping so the overviews count it.
TEST_F(Tracking, EndingPingClosesItsOwnRun) {
    settings.interruptionsAtEnd = true;
    ping(T);
    ping(T, kEsc);
    EXPECT_TRUE(stats.monitorEnding);
    EXPECT_EQ(stats.runStartTick, 0u);
    EXPECT_EQ(filledBins(stats.interruptionTimeHistogram), (Bins{{16, 1}}));
    EXPECT_EQ(log->logCount, 1);

    stats = MonitorStatistics{};
    ping(T, kNoKey, /*lastPingOfLoop=*/true, /*continuous=*/false);
    EXPECT_EQ(stats.runStartTick, 0u);
    EXPECT_EQ(filledBins(stats.lostPingsHistogram), (Bins{{1, 1}}));
}

// The end of the last loop of -N, a closed window or a key in the pause leave
// a run open; closing it at the end counts it exactly once.
TEST_F(Tracking, CloseRunAtEndCountsAnOpenRunOnce) {
    settings.interruptionsAtEnd = true;
    settings.newLinePerInterruption = true;
    pings({R, T, T});
    ping(T, kNoKey, /*lastPingOfLoop=*/true, /*continuous=*/true);
    ASSERT_NE(stats.runStartTick, 0u);
    closeRunAtEnd(stats, *log, settings, startTick);
    closeRunAtEnd(stats, *log, settings, startTick);
    EXPECT_EQ(stats.runStartTick, 0u);
    EXPECT_EQ(filledBins(stats.lostPingsHistogram), (Bins{{3, 1}}));
    EXPECT_EQ(filledBins(stats.interruptionTimeHistogram), (Bins{{16, 1}}));
    EXPECT_EQ(log->logCount, 1);
    EXPECT_EQ(log->entries[1].durationMs, 5000u);
    EXPECT_EQ(log->entries[1].lostPings, 3);
    EXPECT_EQ(stats.shownInterruptionMs, 5000u) << "the ending monitor keeps the last time on show";

    // After a ping that closed its own run there is nothing left to close.
    ping(T, kEsc);
    closeRunAtEnd(stats, *log, settings, startTick);
    EXPECT_EQ(log->logCount, 2);
    EXPECT_EQ(filledBins(stats.lostPingsHistogram), (Bins{{1, 1}, {3, 1}}));
}

TEST_F(Tracking, ResetDropsTheRunUnderWay) {
    settings.interruptionsAtEnd = true;
    pings({T, R, T, T});
    clearStatistics(stats, *log);
    EXPECT_EQ(stats.interruptions, 0);
    EXPECT_EQ(stats.runStartTick, 0u);
    EXPECT_EQ(stats.maxInterruptionMs, 0u);
    EXPECT_EQ(log->logCount, 0);
    EXPECT_TRUE(filledBins(stats.lostPingsHistogram).empty());
    EXPECT_EQ(stats.lostPingsHistogram.binCount, 12) << "bounds stay";
    EXPECT_EQ(stats.lostRun, 2) << "left alone by the reset";
    pings({T, R});
    EXPECT_EQ(stats.interruptions, 1);
    EXPECT_EQ(filledBins(stats.lostPingsHistogram), (Bins{{1, 1}}));
}

TEST_F(Tracking, LogKeepsTheLastTenThousandInterruptions) {
    settings.interruptionsAtEnd = true;
    for (int i = 0; i < kInterruptionLogCapacity; ++i) pings({T, R});
    EXPECT_EQ(log->logCount, kInterruptionLogCapacity);
    EXPECT_FALSE(log->wrapped);
    pings({T, T, R});
    EXPECT_EQ(log->logCount, 1);
    EXPECT_TRUE(log->wrapped);
    EXPECT_EQ(log->entries[1].lostPings, 2);
    EXPECT_EQ(log->entries[1].durationMs, 3000u);
    EXPECT_EQ(log->entries[2].lostPings, 1);
    EXPECT_EQ(stats.interruptions, kInterruptionLogCapacity + 1);
}

TEST_F(Tracking, LogEntryStartsDurationBeforeItsClosingAnswer) {
    settings.interruptionsAtEnd = true;
    clock.set(startTick + 20000);
    pings({T, T, T, R});  // closed 6000 + 1010 ms later, lasted 5000 ms
    EXPECT_EQ(log->entries[1].startSecond, 27 - 5);
    EXPECT_EQ(log->entries[1].overloadMark, ' ');
}

TEST_F(Tracking, ClockTimeLogEntryMayStartBeforeMidnight) {
    setenv("TZ", "UTC", 1);
    tzset();
    setWallClockSource([]() -> std::time_t { return 5; });  // 00:00:05
    settings.interruptionsAtEnd = true;
    settings.showClockTime = true;
    settings.sendIntervalMs = 8000;  // budget 9000: a 10 s run of two losses
    pings({T, T, R});
    EXPECT_EQ(log->entries[1].durationMs, 10000u);
    EXPECT_EQ(log->entries[1].startSecond, -5);
}

TEST(Histograms, ValuesFallIntoTheBinBelowTheirBound) {
    struct Case {
        Histogram (*make)();
        uint32_t value;
        int bin;
    };
    const Case cases[] = {
        {makeRoundTripHistogram, 0, 1},         {makeRoundTripHistogram, 10, 1},
        {makeRoundTripHistogram, 11, 2},        {makeRoundTripHistogram, 20, 2},
        {makeRoundTripHistogram, 20000, 11},    {makeRoundTripHistogram, 20001, 12},
        {makeRoundTripHistogram, 20010, 12},    {makeRoundTripHistogram, 4294967295u, 12},
        {makeLostPingsHistogram, 1, 1},         {makeLostPingsHistogram, 5, 5},
        {makeLostPingsHistogram, 6, 6},         {makeLostPingsHistogram, 10, 6},
        {makeLostPingsHistogram, 500, 11},      {makeLostPingsHistogram, 501, 12},
        {makeInterruptionTimeHistogram, 10, 1}, {makeInterruptionTimeHistogram, 11, 2},
        {makeInterruptionTimeHistogram, 1000, 13}, {makeInterruptionTimeHistogram, 1001, 14},
        {makeInterruptionTimeHistogram, 10000000, 26}, {makeInterruptionTimeHistogram, 10000001, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        Histogram histogram = c.make();
        countInHistogram(histogram, c.value);
        EXPECT_EQ(filledBins(histogram), (Bins{{c.bin, 1}}));
        clearHistogram(histogram);
        EXPECT_TRUE(filledBins(histogram).empty());
    }
}

TEST(Histograms, BoundTablesEndWithTheOpenBin) {
    EXPECT_EQ(makeRoundTripHistogram().binCount, 12);
    EXPECT_EQ(makeLostPingsHistogram().binCount, 12);
    Histogram time = makeInterruptionTimeHistogram();
    EXPECT_EQ(time.binCount, 27);
    EXPECT_EQ(time.bounds[26], 10000001u);
    EXPECT_EQ(time.bounds[27], 0u);
}

TEST(Outcomes, CountersAndRunningAverage) {
    MonitorStatistics stats;
    countOutcome(stats, EchoOk, 10);
    EXPECT_EQ(stats.averageRoundTripMs, 10u);
    countOutcome(stats, EchoOk, 20);
    EXPECT_EQ(stats.averageRoundTripMs, 15u);
    countOutcome(stats, EchoCorrupted, 40);
    EXPECT_EQ(stats.averageRoundTripMs, 23u) << "integer division at each step";
    countOutcome(stats, EchoTimeout, 999);
    countOutcome(stats, EchoTimeExceeded, 999);
    EXPECT_EQ(stats.replies, 3);
    EXPECT_EQ(stats.corrupted, 1);
    EXPECT_EQ(stats.timeouts, 1);
    EXPECT_EQ(stats.icmpErrors, 1);
    EXPECT_EQ(stats.maxRoundTripMs, 40u);
    EXPECT_EQ(filledBins(stats.roundTripHistogram), (Bins{{1, 1}, {2, 1}, {3, 1}}));
}

TEST(Outcomes, AverageOfALongRunDoesNotOverflow) {
    MonitorStatistics stats;
    stats.replies = 1000000;  // replies x average far above 2^32
    stats.averageRoundTripMs = 20000;
    countOutcome(stats, EchoOk, 20000);
    EXPECT_EQ(stats.averageRoundTripMs, 20000u);
    countOutcome(stats, EchoOk, 20000 + 2 * 1000002);
    EXPECT_EQ(stats.averageRoundTripMs, 20002u);
}

}  // namespace
