/*
 * Fixes the loop plan from the settings, turns two counter readings into whole time units, and
 * runs each loop's deadline on its own detached thread. The transmitter starts one timer per loop
 * and polls the atomic flag that the timer raises. The thread receives a heap job and frees it
 * after raising the flag.
 */
#include "udp/udp_timing.h"

#include "platform/clock.h"

#include <cerrno>
#include <ctime>
#include <limits>
#include <new>
#include <pthread.h>

LoopPlan planLoops(const PingSettings& settings) {
    LoopPlan plan;
    plan.loops = settings.pingsPerLoop;
    if (settings.loopTimeSec == 0) {
        plan.loopSec = 1;
        plan.endless = settings.continuous;
    } else {
        plan.loopSec = settings.loopTimeSec;
        plan.endless = false;
    }
    return plan;
}

int32_t elapsedUnits(uint64_t start, uint64_t now, uint64_t countsPerSecond, uint32_t unitsPerSecond) {
    if (now < start || unitsPerSecond == 0) {
        return -1;
    }
    // Counts per unit are rounded to the nearest count, so 1e9 ns in 1024 units gives (1000000000
    // + 512) / 1024 = 976563. A reading of 2 s (2e9 ns) then yields 2047 units, since the quotient
    // is truncated.
    uint64_t countsPerUnit = (countsPerSecond + unitsPerSecond / 2) / unitsPerSecond;
    // A counter slower than the unit rounds down to 0 counts per unit; using 1 instead avoids a
    // division by zero.
    if (countsPerUnit == 0) {
        countsPerUnit = 1;
    }
    const uint64_t units = (now - start) / countsPerUnit;
    if (units > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        return -1;
    }
    return static_cast<int32_t>(units);
}

namespace {

struct TimerJob {
    uint64_t seconds;
    std::atomic<bool>* timeUp;
};

// Sleeps to an absolute deadline, so that interruptions do not stretch it.
void* runTestTimer(void* argument) {
    TimerJob* job = static_cast<TimerJob*>(argument);
    // monotonicNs and clock_nanosleep both read CLOCK_MONOTONIC, so the deadline and the sleep
    // share one time base.
    const uint64_t deadline = monotonicNs() + job->seconds * kNanosecondsPerSecond;
    const timespec until{static_cast<time_t>(deadline / kNanosecondsPerSecond),
                         static_cast<long>(deadline % kNanosecondsPerSecond)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
    // The flag is raised before the job is freed; the flag is not owned by the thread, so it must
    // outlive it.
    job->timeUp->store(true);
    delete job;
    return nullptr;
}

constexpr size_t kTimerStackBytes = 65536;

}  // namespace

bool startTestTimer(int32_t seconds, std::atomic<bool>& timeUp) {
    // The flag is cleared here, before the new thread can raise it.
    timeUp.store(false);
    // Negative seconds become 0, so the flag is raised almost at once.
    TimerJob* job = new (std::nothrow) TimerJob{seconds > 0 ? static_cast<uint64_t>(seconds) : 0u, &timeUp};
    if (job == nullptr) {
        return false;
    }
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        delete job;
        return false;
    }
    pthread_attr_setstacksize(&attributes, kTimerStackBytes);
    // The thread is detached, so nothing joins it; the job is freed by the thread, or below if
    // creation fails.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = pthread_create(&thread, &attributes, runTestTimer, job) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) {
        delete job;
    }
    return started;
}
