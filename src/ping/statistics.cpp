#include "ping/statistics.h"

// Placeholder bodies; the interruption tracking replaces them.
void countInHistogram(Histogram&, uint32_t) {}
void clearHistogram(Histogram&) {}
Histogram makeRoundTripHistogram() { return {}; }
Histogram makeLostPingsHistogram() { return {}; }
Histogram makeInterruptionTimeHistogram() { return {}; }
void trackInterruption(MonitorStatistics&, InterruptionLog&, const PingSettings&, EchoResult, int, bool, bool,
                       uint32_t, uint32_t, bool&) {}
void closeRunAtEnd(MonitorStatistics&, InterruptionLog&, const PingSettings&, uint32_t) {}
void countOutcome(MonitorStatistics&, EchoResult, uint32_t) {}
void clearStatistics(MonitorStatistics&, InterruptionLog&) {}
