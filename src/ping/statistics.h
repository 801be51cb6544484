#pragma once
// Interruptions (runs of lost pings), counters, histograms and the log of
// the last interruptions: plain records and the operations on them.
#include "app/settings.h"
#include "ping/echo_result.h"

#include <array>
#include <cstdint>

struct Histogram {
    int32_t binCount = 0;                 // N
    std::array<uint32_t, 28> bounds{};    // 1..N; the last bound is 0 ("above")
    std::array<int32_t, 28> counts{};     // 1..N
};

// Counts value into the first bin j with value < bound j, or whose bound is 0.
void countInHistogram(Histogram& histogram, uint32_t value);
void clearHistogram(Histogram& histogram);
Histogram makeRoundTripHistogram();
Histogram makeLostPingsHistogram();
Histogram makeInterruptionTimeHistogram();

struct InterruptionLogEntry {
    int32_t startSecond = 0;
    uint32_t durationMs = 0;
    int32_t lostPings = 0;
    char overloadMark = ' ';
};

constexpr int32_t kInterruptionLogCapacity = 10000;

struct InterruptionLog {
    std::array<InterruptionLogEntry, kInterruptionLogCapacity + 1> entries{};  // 1..10000
    int32_t logCount = 0;  // number of the entry written last
    bool wrapped = false;
};

struct MonitorStatistics {
    int32_t sent = 0;
    int32_t timeouts = 0;
    int32_t icmpErrors = 0;
    int32_t corrupted = 0;
    int32_t replies = 0;
    uint32_t maxRoundTripMs = 0;
    uint32_t averageRoundTripMs = 0;
    int32_t interruptions = 0;
    int32_t overloads = 0;
    uint32_t maxInterruptionMs = 0;
    uint32_t runStartTick = 0;  // 0: no run under way
    int32_t lostRun = 0;
    uint32_t runDurationMs = 0;
    char runOverloadMark = ' ';
    uint32_t shownInterruptionMs = 0;
    char shownOverloadMark = ' ';
    bool monitorEnding = false;
    Histogram roundTripHistogram = makeRoundTripHistogram();
    Histogram lostPingsHistogram = makeLostPingsHistogram();
    Histogram interruptionTimeHistogram = makeInterruptionTimeHistogram();
};

// Loss step then run-end step for one ping outcome (never negative).
// May raise headerDue and sound the beeper.
void trackInterruption(MonitorStatistics& stats, InterruptionLog& log, const PingSettings& settings,
                       EchoResult result, int lastKey, bool lastPingOfLoop, bool continuous,
                       uint32_t monitorStartTick, uint32_t lastPacingTick, bool& headerDue);

// Closes the run of lost pings under way as if its last ping ended the
// monitor: used on every way the monitor ends, so no run goes uncounted.
void closeRunAtEnd(MonitorStatistics& stats, InterruptionLog& log, const PingSettings& settings,
                   uint32_t monitorStartTick);

// The counters of one outcome; roundTripMs is used for replies only.
void countOutcome(MonitorStatistics& stats, EchoResult result, uint32_t roundTripMs);

// Back to the start values (lostRun and monitorEnding stay).
void clearStatistics(MonitorStatistics& stats, InterruptionLog& log);
