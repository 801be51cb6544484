/*
 * Provides one replaceable clock for the program; passing nullptr to setActiveClock restores the
 * monotonic one.
 */
#include "platform/clock.h"

#include <ctime>

namespace {

class MonotonicClock final : public Clock {
public:
    uint32_t nowMs() override {
        // Milliseconds cut to 32 bits wrap after about 49.7 days of monotonic time.
        return static_cast<uint32_t>(monotonicNs() / 1000000u);
    }
    void sleepMs(uint32_t ms) override {
        timespec ts{static_cast<time_t>(ms / 1000u), static_cast<long>(ms % 1000u) * 1000000L};
        // A signal ends the sleep early; callers re-read the clock and decide.
        nanosleep(&ts, nullptr);
    }
};

MonotonicClock realClock;
// current always points at a clock, so activeClock can dereference it without a check.
Clock* current = &realClock;

}  // namespace

Clock& activeClock() { return *current; }

void setActiveClock(Clock* clock) { current = clock != nullptr ? clock : &realClock; }

uint64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}
