#pragma once
// The loops of the ping monitor over an already opened socket: pacing,
// requests with retries, keys, result lines, address stepping, the reset
// and the end. Runs against any IcmpSocket, so tests drive it without a
// network and without real time.
#include "app/settings.h"
#include "ping/icmp_socket.h"
#include "ping/ping_monitor_state.h"

// Start values of a monitor aimed at address (network byte order): base
// address, empty statistics, start text and the start ticks.
void startMonitor(PingMonitor& monitor, uint32_t address);

// Runs loops until their end (count, loop time, -N, ESC, a key in the pause,
// a closed display window or a stop signal); prints the overviews due and
// the final line break to every sink, and returns how the run ended.
MonitorResult runMonitorLoops(PingMonitor& monitor, IcmpSocket& socket, PingSettings& settings);
