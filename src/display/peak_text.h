#pragma once
// The text the seven-segment display shows for an interruption time.
#include <QString>
#include <cstdint>

// Below 10000 ms seconds and milliseconds, "s:mmm" (five characters: 56 ms
// shows "0:056"). From 10000 ms on the whole seconds, truncated, with as many
// digits as they need: 12999 ms shows "12", 1500000 ms shows "1500".
QString peakText(uint32_t ms);
