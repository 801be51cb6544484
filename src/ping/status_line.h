#pragma once
// The live status line and the overview reports of the ping monitor.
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

// The local date and time as "%Y-%m-%d,%H:%M:%S".
std::string localDateTimeText();
