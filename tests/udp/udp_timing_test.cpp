/*
 * Tests the UDP test's timing helpers: elapsedUnits turns two counter readings into whole units at
 * a given rate, planLoops derives loop length, count and endlessness from the settings, and
 * startTestTimer raises an atomic flag once the loop time passes.
 */
#include "udp/udp_timing.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

TEST(ElapsedUnits, CountsWholeUnitsOfTheRoundedCountsPerUnit) {
    const struct {
        uint64_t start, now, countsPerSecond;
        uint32_t unitsPerSecond;
        int32_t expected;
    } cases[] = {
        {0, 1024000, 1024000, 1024, 1024},                           // frequency a multiple of 1024
        {5, 5 + kNanosecondsPerSecond, kNanosecondsPerSecond, 1024, 1023},  // 976 563 ns per unit
        {0, kNanosecondsPerSecond, kNanosecondsPerSecond, 1000, 1000},
        {0, 1999999, kNanosecondsPerSecond, 1000, 1},                 // truncated
        {0, 3, 3, 2, 1},                                              // (3 + 1) / 2 = 2 counts per unit
        {100, 100, kNanosecondsPerSecond, 1024, 0},
        {1ull << 40, (1ull << 40) + 2000000000000ull, kNanosecondsPerSecond, 1000, 2000000},
    };
    // Worked example for the second case: 10^9 / 1024 = 976 562.5 rounds to 976 563 ns per unit,
    // and 10^9 / 976 563 truncates to 1023 whole units.
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, elapsedUnits(c.start, c.now, c.countsPerSecond, c.unitsPerSecond))
            << c.start << " " << c.now << " " << c.countsPerSecond << " " << c.unitsPerSecond;
    }
}

TEST(ElapsedUnits, FailsWithMinusOneWhenTimeRunsBackOrOverflows) {
    EXPECT_EQ(-1, elapsedUnits(10, 9, kNanosecondsPerSecond, 1024));
    // 2^31 ms and more do not fit the 32-bit result.
    EXPECT_EQ(-1, elapsedUnits(0, (1ull << 31) * 1000000u, kNanosecondsPerSecond, 1000));
    // 2^31 - 1 ms, one below the overflow case, is the largest span still returned exactly.
    EXPECT_EQ(2147483647, elapsedUnits(0, 2147483647ull * 1000000u, kNanosecondsPerSecond, 1000));
}

TEST(LoopPlan, TheLoopRule) {
    const struct {
        bool continuous;
        int32_t loopTimeSec, pingsPerLoop;
        int32_t loopSec;
        bool endless;
    } cases[] = {
        {false, 0, 4, 1, false},  // neither: n loops of 1 s
        {true, 0, 4, 1, true},    // -t alone (or -T 0): endless loops of 1 s
        {true, 5, 2, 5, false},   // -T 5 (with or without -t): n loops of 5 s
    };
    // In these cases loops always equals pingsPerLoop; only continuous with no loop time is
    // endless, and loopSec falls back to 1 when loopTimeSec is 0.
    for (const auto& c : cases) {
        PingSettings settings;
        settings.continuous = c.continuous;
        settings.loopTimeSec = c.loopTimeSec;
        settings.pingsPerLoop = c.pingsPerLoop;
        const LoopPlan plan = planLoops(settings);
        EXPECT_EQ(c.loopSec, plan.loopSec);
        EXPECT_EQ(c.endless, plan.endless);
        EXPECT_EQ(c.pingsPerLoop, plan.loops);
    }
}

TEST(TestTimer, RaisesTheFlagWhenTheLoopTimeIsUp) {
    static std::atomic<bool> timeUp{true};
    ASSERT_TRUE(startTestTimer(0, timeUp));
    // Polling each millisecond with a five-second limit turns a timer that never fires into a
    // failed check rather than a hung test.
    const uint64_t giveUp = monotonicNs() + 5 * kNanosecondsPerSecond;
    while (!timeUp.load() && monotonicNs() < giveUp) {
        activeClock().sleepMs(1);
    }
    EXPECT_TRUE(timeUp.load());
}
