#pragma once
// Monotonic millisecond clock, replaceable so that loops can be tested
// without waiting in real time.
#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds of a monotonic clock, cut to 32 bits (wraps after ~49.7 days).
    virtual uint32_t nowMs() = 0;
    // Give up the processor for about this many milliseconds.
    virtual void sleepMs(uint32_t ms) = 0;
};

// The clock all time-keeping code reads. Defaults to CLOCK_MONOTONIC.
Clock& activeClock();
// Replace the clock (tests); nullptr restores the real one.
void setActiveClock(Clock* clock);

// A clock that only moves when told to: sleeping advances it by the slept time.
class ManualClock final : public Clock {
public:
    explicit ManualClock(uint32_t startMs = 0) : now_(startMs) {}
    uint32_t nowMs() override { return now_; }
    void sleepMs(uint32_t ms) override { now_ += ms; slept_ += ms; }
    void advance(uint32_t ms) { now_ += ms; }
    void set(uint32_t ms) { now_ = ms; }
    uint64_t totalSleptMs() const { return slept_; }

private:
    uint32_t now_;
    uint64_t slept_ = 0;
};

// Nanoseconds of CLOCK_MONOTONIC, for high-resolution interval timing.
uint64_t monotonicNs();
