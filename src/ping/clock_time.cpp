/*
 * Both local-time functions read wallClock through localtime_r, so one replaced source changes the
 * day time and the date text alike.
 */
#include "ping/clock_time.h"

namespace {

std::time_t systemWallClock() { return std::time(nullptr); }

WallClockSource wallClock = systemWallClock;

std::tm localNow() {
    std::time_t now = wallClock();
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

HourMinuteSecond splitElapsedMs(uint32_t ms) {
    HourMinuteSecond t;
    t.hours = static_cast<int32_t>(ms / 3600000u);
    t.minutes = static_cast<int32_t>((ms % 3600000u) / 60000u);
    // Seconds round while hours and minutes truncate: 3 659 600 ms gives 1 h, 0 min, 60 s.
    t.seconds = static_cast<int32_t>((ms % 60000u + 500u) / 1000u);
    return t;
}

HourMinuteSecond localTimeOfDay() {
    std::tm local = localNow();
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

std::string localDateTimeText() {
    std::tm local = localNow();
    char buffer[30];
    std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d,%H:%M:%S", &local);
    // The length strftime returns is used, so the text is empty if the result did not fit the 30
    // bytes.
    return std::string(buffer, length);
}

void setWallClockSource(WallClockSource source) { wallClock = source != nullptr ? source : systemWallClock; }
