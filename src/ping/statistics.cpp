/*
 * Keeps the ping counters and tracks interruptions, which are runs of consecutive lost pings.
 * countOutcome updates the counters. trackInterruption runs lossStep for a lost ping and
 * runEndStep when an open run ends, and closeRunAtEnd finishes a run still open when the monitor
 * stops. A run opens at its first loss and counts as an interruption once it has more losses than
 * lostThreshold. At its end it feeds the lost-pings histogram, and if counted, the
 * interruption-time histogram and the log.
 */
#include "ping/statistics.h"

#include "app/console.h"
#include "ping/clock_time.h"

#include <initializer_list>

namespace {

constexpr int kEscKey = 27;

// Bounds fill bins 1, 2, ... in order, leaving index 0 unused; the arrays hold at most 27 bins.
Histogram makeHistogram(std::initializer_list<uint32_t> bounds) {
    Histogram histogram;
    for (uint32_t bound : bounds) {
        ++histogram.binCount;
        histogram.bounds[histogram.binCount] = bound;
    }
    return histogram;
}

// One nominal ping cycle: an interval plus a full timeout.
uint32_t cycleBudgetMs(const PingSettings& settings) {
    return static_cast<uint32_t>(settings.replyTimeoutMs) + static_cast<uint32_t>(settings.sendIntervalMs);
}

// A run that lasted more nominal cycles than it lost pings: its requests went out late.
char overloadMark(uint32_t durationMs, int32_t lostPings, uint32_t budgetMs) {
    // A zero budget gives no mark, which avoids dividing by zero. Example: timeout 1000 ms plus
    // interval 1000 ms give a budget of 2000; a 9000 ms run with 3 lost pings gives 9000 / 2000 =
    // 4 > 3, so the mark is '!'.
    if (budgetMs == 0) return ' ';
    return durationMs / budgetMs > static_cast<uint32_t>(lostPings) ? '!' : ' ';
}

bool isLostPing(EchoResult result, const PingSettings& settings) {
    return result == EchoTimeout || (settings.errorsAsInterruptions && result >= EchoCorrupted);
}

bool reachedThreshold(const MonitorStatistics& stats, const PingSettings& settings) {
    // Threshold 0 counts a run from its first loss; threshold 2 counts it from its third.
    return stats.lostRun >= settings.lostThreshold + 1;
}

// The first loss is detected one timeout after its request left; that
// timeout is added back, less whatever the last cycle overran its budget.
uint32_t lossCompensationMs(const PingSettings& settings, uint32_t nowTick, uint32_t lastPacingTick) {
    uint32_t timeout = static_cast<uint32_t>(settings.replyTimeoutMs);
    uint32_t budget = cycleBudgetMs(settings);
    uint32_t elapsed = nowTick - lastPacingTick;
    // Example: with a budget of 2000, 2300 ms since the last pacing tick is 300 over, so 700 is
    // added; 3500 ms is 1500 over, more than the timeout, so nothing is added.
    if (elapsed <= budget) return timeout;
    uint32_t excess = elapsed - budget;
    return excess <= timeout ? timeout - excess : 0;
}

void appendToLog(InterruptionLog& log, const MonitorStatistics& stats, const PingSettings& settings,
                 uint32_t monitorStartTick) {
    // After entry 10000 the count restarts at 1, and wrapped tells the overview that all slots are
    // filled.
    ++log.logCount;
    if (log.logCount > kInterruptionLogCapacity) {
        log.logCount = 1;
        log.wrapped = true;
    }
    InterruptionLogEntry& entry = log.entries[static_cast<std::size_t>(log.logCount)];
    entry.durationMs = stats.runDurationMs;
    entry.lostPings = stats.lostRun;
    entry.overloadMark = overloadMark(stats.runDurationMs, stats.lostRun, cycleBudgetMs(settings));
    HourMinuteSecond now =
        settings.showClockTime ? localTimeOfDay() : splitElapsedMs(tickMs() - monitorStartTick);
    // The start time is now, in seconds of the day or of the monitor, minus the run's whole
    // seconds: at 65 s, a 7400 ms run is logged as starting at 58 s.
    entry.startSecond = (now.hours * 60 + now.minutes) * 60 + now.seconds -
                        static_cast<int32_t>(stats.runDurationMs / 1000u);
}

void lossStep(MonitorStatistics& stats, const PingSettings& settings, int lastKey, bool lastPingOfLoop,
              bool continuous, uint32_t lastPacingTick, bool& headerDue) {
    // beepMode 2 beeps on every lost ping; mode 1 beeps only on the first loss of a run.
    if (settings.beepMode == 2) beepThrottled();
    if (stats.runStartTick == 0) {
        if (settings.beepMode == 1) beepThrottled();
        uint32_t now = tickMs();
        stats.runStartTick = now != 0 ? now : 10;  // 0 would mean "no run"
        stats.lostRun = 0;
    }
    ++stats.lostRun;
    if (reachedThreshold(stats, settings)) {
        // This equality holds only on the loss that crosses the threshold, so each run adds one
        // interruption however long it lasts.
        if (stats.lostRun == settings.lostThreshold + 1) {
            ++stats.interruptions;
            if (settings.newLinePerInterruption) headerDue = true;
        }
        uint32_t now = tickMs();
        stats.runDurationMs = now + lossCompensationMs(settings, now, lastPacingTick) - stats.runStartTick;
        if (stats.runDurationMs > stats.maxInterruptionMs) stats.maxInterruptionMs = stats.runDurationMs;
        stats.runOverloadMark = overloadMark(stats.runDurationMs, stats.lostRun, cycleBudgetMs(settings));
        // With newLinePerInterruption the status line shows the current run; otherwise it keeps
        // the longest run seen.
        if (settings.newLinePerInterruption || stats.runDurationMs > stats.shownInterruptionMs) {
            stats.shownInterruptionMs = stats.runDurationMs;
            stats.shownOverloadMark = stats.runOverloadMark;
        }
    }
    // Esc, or the last ping of a non-continuous loop, ends the monitor; trackInterruption then
    // closes this run at once.
    if (lastKey == kEscKey || (lastPingOfLoop && !continuous)) stats.monitorEnding = true;
}

void runEndStep(MonitorStatistics& stats, InterruptionLog& log, const PingSettings& settings,
                uint32_t monitorStartTick, bool& headerDue) {
    stats.runStartTick = 0;
    if (stats.runOverloadMark != ' ') {
        ++stats.overloads;
        stats.runOverloadMark = ' ';
    }
    // Every run enters the lost-pings histogram, even one below the threshold; only counted runs
    // reach the interruption-time histogram and the log.
    countInHistogram(stats.lostPingsHistogram, static_cast<uint32_t>(stats.lostRun));
    bool counted = reachedThreshold(stats, settings);
    if (counted) {
        countInHistogram(stats.interruptionTimeHistogram, stats.runDurationMs);
        if (settings.interruptionsAtEnd) appendToLog(log, stats, settings, monitorStartTick);
    }
    // Each counted interruption then gets its own line under a new header, and the shown figures
    // restart from zero. This does not happen once the monitor is ending.
    if (settings.newLinePerInterruption && !stats.monitorEnding) {
        if (counted) headerDue = true;
        stats.shownInterruptionMs = 0;
        stats.shownOverloadMark = ' ';
    }
}

}  // namespace

void countInHistogram(Histogram& histogram, uint32_t value) {
    for (int32_t j = 1; j <= histogram.binCount; ++j) {
        uint32_t bound = histogram.bounds[static_cast<std::size_t>(j)];
        // Example with the round trip bounds: 10 ms lands in bin 1, 11 ms in bin 2, and anything
        // above 20000 ms in the closing 0 bin.
        if (value < bound || bound == 0) {
            ++histogram.counts[static_cast<std::size_t>(j)];
            return;
        }
    }
}

void clearHistogram(Histogram& histogram) {
    for (int32_t j = 1; j <= histogram.binCount; ++j) histogram.counts[static_cast<std::size_t>(j)] = 0;
}

Histogram makeRoundTripHistogram() {
    return makeHistogram({11, 21, 51, 101, 201, 501, 1001, 2001, 5001, 10001, 20001, 0});
}

Histogram makeLostPingsHistogram() { return makeHistogram({2, 3, 4, 5, 6, 11, 21, 51, 101, 201, 501, 0}); }

Histogram makeInterruptionTimeHistogram() {
    return makeHistogram({11, 21, 51, 101, 201, 301, 401, 501, 601, 701, 801, 901, 1001, 1501, 2001, 5001,
                          10001, 20001, 50001, 100001, 200001, 500001, 1000001, 2000001, 5000001, 10000001, 0});
}

void trackInterruption(MonitorStatistics& stats, InterruptionLog& log, const PingSettings& settings,
                       EchoResult result, int lastKey, bool lastPingOfLoop, bool continuous,
                       uint32_t monitorStartTick, uint32_t lastPacingTick, bool& headerDue) {
    bool lost = isLostPing(result, settings);
    if (lost) lossStep(stats, settings, lastKey, lastPingOfLoop, continuous, lastPacingTick, headerDue);
    // A run ends on the first ping that is not lost, or on a lost ping that set monitorEnding in
    // lossStep.
    if (stats.runStartTick != 0 && (!lost || stats.monitorEnding)) {
        runEndStep(stats, log, settings, monitorStartTick, headerDue);
    }
}

void closeRunAtEnd(MonitorStatistics& stats, InterruptionLog& log, const PingSettings& settings,
                   uint32_t monitorStartTick) {
    stats.monitorEnding = true;
    if (stats.runStartTick == 0) return;
    bool headerUnchanged = false;  // an ending monitor prints no further status header
    runEndStep(stats, log, settings, monitorStartTick, headerUnchanged);
}

void countOutcome(MonitorStatistics& stats, EchoResult result, uint32_t roundTripMs) {
    if (result == EchoTimeout) {
        ++stats.timeouts;
    } else if (isIcmpErrorResult(result)) {
        ++stats.icmpErrors;
    } else if (result == EchoOk || result == EchoCorrupted) {
        ++stats.replies;
        if (result == EchoCorrupted) ++stats.corrupted;
        countInHistogram(stats.roundTripHistogram, roundTripMs);
        if (roundTripMs > stats.maxRoundTripMs) stats.maxRoundTripMs = roundTripMs;
        // 64-bit: replies x average overflows 32 bits on long runs with long round trips.
        uint64_t replies = static_cast<uint64_t>(stats.replies);
        // Running average with truncation: 3 replies averaging 20 ms plus a new 40 ms give (3 * 20
        // + 40) / 4 = 25.
        stats.averageRoundTripMs =
            static_cast<uint32_t>(((replies - 1) * stats.averageRoundTripMs + roundTripMs) / replies);
    }
}

void clearStatistics(MonitorStatistics& stats, InterruptionLog& log) {
    int32_t lostRun = stats.lostRun;
    bool monitorEnding = stats.monitorEnding;
    // The defaults also rebuild the histograms and set runStartTick to 0, so an open run is
    // dropped and the next loss starts a new one.
    stats = MonitorStatistics{};
    stats.lostRun = lostRun;
    stats.monitorEnding = monitorEnding;
    // Old entries stay in the array; logCount 0 and wrapped false hide them from the overview.
    log.logCount = 0;
    log.wrapped = false;
}
