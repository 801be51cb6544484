#pragma once
#include "ping/ping_monitor_state.h"

#include <string>

// Runs the ping monitor on the target text (empty in IP list mode) and
// returns how its last ping ended.
MonitorResult runPingMonitor(const std::string& target);
