#pragma once
// Status line (screen only) and overviews (to every sink) of the ping monitor.
#include "app/settings.h"
#include "ping/clock_time.h"
#include "ping/ping_monitor_state.h"

#include <string>

// Refreshes the status line when -s is on and the refresh rule says so;
// feeds the peak display.
void refreshStatusLine(PingMonitor& monitor, const PingSettings& settings);

// The interruption overview (-E), then the statistics overview (Space or -e),
// then "\n", to every sink.
void printOverviews(PingMonitor& monitor, const PingSettings& settings, int lastKey);

// A histogram in three columns, column-major; the statistics overview
// carries it to every sink.
std::string histogramText(const Histogram& histogram, uint32_t threshold, uint32_t smallDivisor,
                          uint32_t largeDivisor, const char* smallUnit, const char* largeUnit);

// The list of logged interruptions, oldest first, under the totals.
std::string interruptionOverviewText(const MonitorStatistics& stats, const InterruptionLog& log);

// Times, counters and the three histograms; duration is the time since the
// start or the last reset.
std::string statisticsOverviewText(const MonitorStatistics& stats, const StatusLine& status,
                                   const HourMinuteSecond& duration);
