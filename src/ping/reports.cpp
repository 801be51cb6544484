/*
 * Builds what the ping monitor shows: the status line, rewritten in place when statisticsOnly (-s)
 * is on, and the interruption and statistics overviews sent to every sink. refreshStatusLine
 * limits itself through refreshDue, brings the tick clock and ping rate up to date, then
 * backspaces over the old line and prints the new one. printOverviews stamps the current time,
 * prints the chosen overviews and raises headerDue, so the next refresh starts below them with a
 * fresh header.
 */
#include "ping/reports.h"

#include "app/console.h"
#include "app/text_format.h"
#include "display/peak_display.h"

#include <cstdio>

namespace {

// Key code the caller passes as lastKey; Space asks for the statistics overview.
constexpr int kSpaceKey = 32;
constexpr uint32_t kRefreshIntervalMs = 200;

// A refresh is due after more than 200 ms, and also at once while a run of lost pings is under
// way, on the last ping of a loop, or when a header is owed. The unsigned difference stays right
// across a tick wrap: now 5 after a refresh at 4294967290 gives 11.
bool refreshDue(const PingMonitor& monitor, const PingSettings& settings, uint32_t nowTick) {
    return nowTick - monitor.status.lastRefreshTick > kRefreshIntervalMs ||
           monitor.statistics.runStartTick != 0 || monitor.pingIndex + 1 == settings.pingsPerLoop ||
           monitor.headerDue;
}

// Bins with bounds at or below threshold use the small divisor and unit; larger bounds and the
// open last bin use the large ones. With threshold 10000 and divisors 1 and 1000, bound 11 reads
// "<= 10 ms" and bound 20001 reads "<= 20 s".
std::string histogramCell(const Histogram& histogram, int32_t bin, uint32_t threshold, uint32_t smallDivisor,
                          uint32_t largeDivisor, const char* smallUnit, const char* largeUnit) {
    uint32_t bound = histogram.bounds[static_cast<std::size_t>(bin)];
    bool small = bound <= threshold && bound != 0;
    uint32_t divisor = small ? smallDivisor : largeDivisor;
    const char* unit = small ? smallUnit : largeUnit;
    std::string label;
    if (bound > 0) {
        label = formatText(" <=%6d %-5s:", static_cast<int>((bound - 1) / divisor), unit);
    } else {
        // The open bin (bound 0) is labelled by the bound before it, so after 20001 it reads "> 20
        // s".
        uint32_t below = bin > 1 ? histogram.bounds[static_cast<std::size_t>(bin - 1)] - 1 : 0;
        label = formatText("  >%6d %-5s:", static_cast<int>(below / divisor), unit);
    }
    int32_t count = histogram.counts[static_cast<std::size_t>(bin)];
    // The dash string is as wide as "%7d   ", so the columns stay aligned.
    return label + (count > 0 ? formatText("%7d   ", count) : std::string("      -   "));
}

}  // namespace

void refreshStatusLine(PingMonitor& monitor, const PingSettings& settings) {
    // In quiet mode the rate and refresh tick are still updated, but nothing is printed.
    if (!settings.statisticsOnly) return;
    uint32_t now = tickMs();
    if (!refreshDue(monitor, settings, now)) return;
    StatusLine& status = monitor.status;
    status.lastRefreshTick = now;
    // The wrap check comes before the rate and the elapsed time use the start and reference ticks,
    // so neither difference is taken across a wrap.
    restartTicksAfterWrap(status, monitor.monitorStartTick, now);
    updatePingRate(status, now);
    HourMinuteSecond shownTime = settings.showClockTime
                                     ? localTimeOfDay()
                                     : splitElapsedMs(status.lastRefreshTick - monitor.monitorStartTick);
    if (settings.quiet) return;
    // Packet dumps scroll the line away, so the header comes back with each one.
    if (settings.packetDump || monitor.headerDue) {
        std::fputs(statusHeaderText().c_str(), stdout);
        monitor.headerDue = false;
    }
    if (monitor.display != nullptr) monitor.display->feed(monitor.statistics.shownInterruptionMs);
    std::string line(kStatusLineWidth, '\b');
    line += statusLineText(shownTime, monitor.statistics, status, monitor.loopNumber);
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);  // the line has no line end
}

void printOverviews(PingMonitor& monitor, const PingSettings& settings, int lastKey) {
    monitor.headerDue = true;
    StatusLine& status = monitor.status;
    uint32_t now = tickMs();
    status.lastRefreshTick = now;
    restartTicksAfterWrap(status, monitor.monitorStartTick, now);
    status.currentText = localDateTimeText();
    if (settings.interruptionsAtEnd) writeToSinks(interruptionOverviewText(monitor.statistics, interruptionLog));
    if (lastKey == kSpaceKey || settings.statisticsAtEnd) {
        HourMinuteSecond duration = splitElapsedMs(status.lastRefreshTick - monitor.monitorStartTick);
        writeToSinks(statisticsOverviewText(monitor.statistics, status, duration));
    }
    writeToSinks("\n");
}

std::string histogramText(const Histogram& histogram, uint32_t threshold, uint32_t smallDivisor,
                          uint32_t largeDivisor, const char* smallUnit, const char* largeUnit) {
    int32_t bins = histogram.binCount;
    if (bins <= 0 || smallDivisor == 0 || largeDivisor == 0) return {};
    // Rows are the bin count divided by three, rounded up: 12 bins give 4 rows and 27 give 9.
    int32_t rows = (bins - 1) / 3 + 1;
    std::string text;
    // Column-major: the bins run down the first column, then the second and third.
    for (int32_t row = 1; row <= rows; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            // With 4 rows, the first row holds bins 1, 5 and 9. When the last column is short, the
            // bin <= bins check leaves its cells out; for example, 13 bins in 5 rows stop at bin
            // 13.
            int32_t bin = row + column * rows;
            if (bin <= bins) {
                text += histogramCell(histogram, bin, threshold, smallDivisor, largeDivisor, smallUnit, largeUnit);
            }
        }
        text += "\n";
    }
    return text;
}

std::string interruptionOverviewText(const MonitorStatistics& stats, const InterruptionLog& log) {
    // After a wrap, all 10000 slots hold entries and the oldest is the one after the last written;
    // otherwise entries 1 to logCount are shown.
    int32_t shown = log.wrapped ? kInterruptionLogCapacity : log.logCount;
    int32_t first = log.wrapped ? log.logCount + 1 : 1;
    std::string text = formatText("\n\nInterruptions total: %6d   in statistics: %6d", stats.interruptions, shown);
    text += "\nTime(hh:mm:ss)  interr.    lost";
    for (int32_t i = 0; i < shown; ++i) {
        // For example, when wrapped with logCount 3, the list runs 4, 5, ..., 10000, 1, 2, 3.
        int32_t number = (first - 1 + i) % kInterruptionLogCapacity + 1;  // after entry 10 000 comes entry 1
        const InterruptionLogEntry& entry = log.entries[static_cast<std::size_t>(number)];
        int32_t t = entry.startSecond;  // may be negative: C division truncates toward zero
        std::string duration = formatDuration(entry.durationMs);
        text += formatText("\n%2.2d:%2.2d:%2.2d       %8s  %6d %c", t / 3600, (t % 3600) / 60, t % 60,
                           duration.c_str(), entry.lostPings, entry.overloadMark);
    }
    return text;
}

std::string statisticsOverviewText(const MonitorStatistics& stats, const StatusLine& status,
                                   const HourMinuteSecond& duration) {
    std::string text = "\n\nTime:";
    text += formatText("\nstart: %s current: %s", status.startText.c_str(), status.currentText.c_str());
    text += formatText(" duration: %2.2d:%2.2d:%2.2d\n", duration.hours, duration.minutes, duration.seconds);
    text += "\nElapsed ping time statistics:\n";
    text += formatText("Average time:  %6d ms    max. time:  %6d ms\n", static_cast<int>(stats.averageRoundTripMs),
                       static_cast<int>(stats.maxRoundTripMs));
    text += histogramText(stats.roundTripHistogram, 10000, 1, 1000, "ms", "s");
    text += "\nPings statistics:\n";
    text += formatText("Total sent:  %8d     ICMP errors: %6d     corrupted: %6d\n", stats.sent, stats.icmpErrors,
                       stats.corrupted);
    text += "\nLost pings statistics:\n";
    text += formatText("Total lost :   %6d\n", stats.timeouts);
    // With threshold 1, every nonzero bound is above it, so all cells use "pings" and divisor 1;
    // bound 2 reads "<= 1 pings".
    text += histogramText(stats.lostPingsHistogram, 1, 1, 1, "pings", "pings");
    text += "\nInterruption time statistics:\n";
    std::string maximum = formatDuration(stats.maxInterruptionMs);
    text += formatText("Interruptions: %6d    maximum time: %8s   overload situations: %6d\n", stats.interruptions,
                       maximum.c_str(), stats.overloads);
    text += histogramText(stats.interruptionTimeHistogram, 10000, 1, 1000, "ms", "s");
    return text;
}
