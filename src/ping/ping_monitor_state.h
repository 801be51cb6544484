#pragma once
// The state of the one ping monitor run of the process.
#include "ping/echo_result.h"
#include "ping/statistics.h"
#include "ping/status_line.h"

#include <cstdint>

class PeakDisplay;

enum MonitorResult : int {
    MonitorOk = 0,
    MonitorIcmpError = 1,
    MonitorCorrupted = 2,
    MonitorTimeout = 3,
    MonitorAborted = 4,
};

struct PingMonitor {
    uint32_t destination = 0;       // current target, network byte order
    uint32_t baseAddress = 0;       // where every loop starts again
    uint32_t sequence = 0;          // raised before each request; never reset
    int32_t loopNumber = 0;
    int32_t pingIndex = 0;
    int32_t addressPings = 0;
    uint32_t lastPacingTick = 0;
    uint32_t monitorStartTick = 0;
    bool lastLoop = false;
    int lastKey = 0xFF;             // 0xFF: no key; 0: keys blocked
    MonitorResult result = MonitorOk;
    PeakDisplay* display = nullptr; // may be null (no window at all, tests)
    MonitorStatistics statistics;
    bool headerDue = true;
    StatusLine status;
};

// Process-wide storage of the interruption log (fixed, no allocation while running).
extern InterruptionLog interruptionLog;
