#pragma once
// Times as the reports show them: the local date and time, the local time of
// day, and tick differences split into hours, minutes and seconds. The wall
// clock behind the local times can be replaced, so that reports with dates
// and -g times can be checked against fixed texts.
#include <cstdint>
#include <ctime>
#include <string>

struct HourMinuteSecond {
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
};

// hours = ms / 3 600 000, minutes = (ms mod 3 600 000) / 60 000,
// seconds = ((ms mod 60 000) + 500) / 1000: rounded, so 60 can appear.
HourMinuteSecond splitElapsedMs(uint32_t ms);

// The local clock's hour, minute and second now.
HourMinuteSecond localTimeOfDay();

// The local date and time now as "%Y-%m-%d,%H:%M:%S".
std::string localDateTimeText();

// Replaces the wall clock (tests); nullptr restores time().
using WallClockSource = std::time_t (*)();
void setWallClockSource(WallClockSource source);
