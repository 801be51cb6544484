#pragma once
// Timing of the transmitter's measuring loops: the loop rule, the timer
// thread that ends each loop, and the high-resolution elapsed time.
#include "app/settings.h"

#include <atomic>
#include <cstdint>

// How many loops of how long, fixed once before the first loop. Without -T:
// loops of 1 s, endless exactly with -t. With -T: n loops of T seconds,
// although -T also turns continuous on.
struct LoopPlan {
    int32_t loopSec = 1;
    bool endless = false;
    int32_t loops = 1;
};
LoopPlan planLoops(const PingSettings& settings);

constexpr uint64_t kNanosecondsPerSecond = 1000000000u;

// Time from start to now (readings of a counter with countsPerSecond counts
// per second) in units of 1/unitsPerSecond s: the counts per unit are
// rounded to the nearest whole count, the quotient is truncated. -1 when
// now lies before start or the result does not fit 31 bits.
int32_t elapsedUnits(uint64_t start, uint64_t now, uint64_t countsPerSecond, uint32_t unitsPerSecond);

// Clears timeUp and starts a detached thread that raises it after seconds
// have passed on the monotonic clock. False when no thread could be made.
bool startTestTimer(int32_t seconds, std::atomic<bool>& timeUp);
