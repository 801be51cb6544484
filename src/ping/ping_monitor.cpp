#include "ping/ping_monitor.h"

#include "app/console.h"

InterruptionLog interruptionLog;

MonitorResult runPingMonitor(const std::string&) { fatalError("Ping monitor"); }
