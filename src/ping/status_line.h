#pragma once
// The live status line and the overview reports of the ping monitor.
#include "ping/clock_time.h"
#include "ping/statistics.h"

#include <cstdint>
#include <string>

struct StatusLine {
    uint32_t lastRefreshTick = 0;
    uint32_t rateReferenceTick = 0;
    int32_t requestsSinceRate = -1;
    int32_t rateWhole = 0;
    int32_t rateTenths = 0;
    std::string startText;    // "%Y-%m-%d,%H:%M:%S" of the start or last reset
    std::string currentText;  // the same, taken when an overview is printed
};

// The status line is rewritten in place: this many backspaces step back over
// the previous line, which has exactly this length when every figure fits.
constexpr int kStatusLineWidth = 74;

// The column titles and the zero line the first rewrite lands on.
std::string statusHeaderText();

// One status line, without the backspaces and without a line end.
std::string statusLineText(const HourMinuteSecond& time, const MonitorStatistics& stats,
                           const StatusLine& status, int32_t loopNumber);

// Pings per second since the last computation, rounded to one decimal; the
// figure keeps its value when no request was counted or no time has passed.
void updatePingRate(StatusLine& status, uint32_t nowTick);

// A tick below the start means the tick clock has wrapped: the elapsed time
// and the rate then count from tick 0.
void restartTicksAfterWrap(StatusLine& status, uint32_t& monitorStartTick, uint32_t nowTick);
