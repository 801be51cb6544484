/*
 * Checks the console helpers against a manual clock and scripted keys: tick rounding and its
 * 32-bit wrap, waits to a rounded deadline, pauses a key can end, beep throttling, duration text,
 * fatal-error texts, byte swapping, and the output sinks chosen by quiet mode and the log file.
 * The fixtures install the fake clock and key source in SetUp and remove them in TearDown, so each
 * test starts from fresh global hooks. The sink tests change the global pingSettings directly, so
 * each saves it first and restores it at the end.
 */
#include "app/console.h"
#include "app/settings.h"
#include "platform/clock.h"
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Makes the manual clock, starting at raw time 0, the active clock for each test, and clears it
// afterwards so no later test reads a clock that no longer exists.
class ClockFixture : public ::testing::Test {
protected:
    void SetUp() override { setActiveClock(&clock); }
    void TearDown() override { setActiveClock(nullptr); }
    ManualClock clock{0};
};

// Hands out queued keys in order: keyWaiting reports whether any key is left, and readKey returns
// -1 once the queue is empty.
struct ScriptedKeys : KeySource {
    std::deque<int> keys;
    bool keyWaiting() override { return !keys.empty(); }
    int readKey() override {
        if (keys.empty()) return -1;
        int k = keys.front();
        keys.pop_front();
        return k;
    }
};

}  // namespace

// Raw milliseconds round to the nearest ten, halves going up: 12345 becomes 12350. A value that
// would round above 4294967290 wraps to 0, as 4294967291 does, while 4294967284 still rounds down
// to 4294967280.
TEST(TickClock, RoundsToTenHalvesUpAndWraps) {
    EXPECT_EQ(tickFromRawMs(12344), 12340u);
    EXPECT_EQ(tickFromRawMs(12345), 12350u);
    EXPECT_EQ(tickFromRawMs(0), 0u);
    EXPECT_EQ(tickFromRawMs(4294967295u), 0u);
    EXPECT_EQ(tickFromRawMs(4294967290u), 4294967290u);
    EXPECT_EQ(tickFromRawMs(4294967291u), 0u);
    EXPECT_EQ(tickFromRawMs(4294967284u), 4294967280u);
}

using WaitTest = ClockFixture;

TEST_F(WaitTest, EndsAtStartPlusRoundedDuration) {
    // Each case sets the raw clock to startRaw, waits ms and expects the tick afterwards. Both
    // start and wait are rounded: 15 ms from 1000 ends at 1020 and 14 ms at 1010, and a start of
    // 1006 counts as 1010, so 100 ms ends at 1110.
    struct Case { uint32_t startRaw, ms, endTick; };
    const Case cases[] = {
        {1000, 100, 1100}, {1000, 15, 1020}, {1000, 14, 1010}, {1000, 0, 1000},
        {1000, 4, 1000},   {1003, 100, 1100}, {1006, 100, 1110},
        // Across the wrap of the 32-bit clock.
        // Across the wrap of the 32-bit clock: first the wrap, then the rest.
        {4294967000u, 1000, 700}, {4294967200u, 200, 100},
        // A deadline on the wrap itself ends with the wrap instead of never.
        {4294967200u, 95, 0}, {4294967200u, 90, 4294967290u},
    };
    for (const Case& c : cases) {
        clock.set(c.startRaw);
        // Notes the sleep so far, so the stopping point is checked only for waits that actually
        // slept.
        const uint64_t sleptBefore = clock.totalSleptMs();
        waitMs(c.ms);
        EXPECT_EQ(tickMs(), c.endTick) << "start " << c.startRaw << " wait " << c.ms;
        // A sleeping wait stops at the first raw time that rounds to the deadline, 5 ms before it:
        // for tick 1100 that is raw 1095.
        if (clock.totalSleptMs() != sleptBefore) {
            // Sleeps to the deadline, not past the first reading that rounds to it.
            EXPECT_EQ(clock.nowMs(), c.endTick - 5u) << "start " << c.startRaw << " wait " << c.ms;
        }
    }
}

// A zero wait returns before any sleep.
TEST_F(WaitTest, ZeroWaitDoesNotSleep) {
    clock.set(5000);
    waitMs(0);
    EXPECT_EQ(clock.totalSleptMs(), 0u);
}

// Adds scripted keys on top of the manual clock; teardown removes the key source before the clock,
// the reverse of setup.
class PauseTest : public ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        setActiveKeySource(&keys);
    }
    void TearDown() override {
        setActiveKeySource(nullptr);
        ClockFixture::TearDown();
    }
    ScriptedKeys keys;
};

TEST_F(PauseTest, RunsFullPauseWithoutKey) {
    bool run = true;
    // Two seconds in 100 ms steps with no key queued: the tick ends at 2000 while the raw clock
    // stops at 1995, the first reading that rounds to it.
    pauseLoop(2, 100, false, run);
    EXPECT_TRUE(run);
    EXPECT_EQ(tickMs(), 2000u);
    EXPECT_EQ(clock.nowMs(), 1995u);
}

TEST_F(PauseTest, ZeroSecondsOrClearFlagReturnAtOnce) {
    bool run = true;
    pauseLoop(0, 100, false, run);
    EXPECT_TRUE(run);
    // A run flag that is already false skips the pause, so neither call sleeps at all.
    bool stopped = false;
    pauseLoop(5, 100, false, stopped);
    EXPECT_EQ(clock.totalSleptMs(), 0u);
}

TEST_F(PauseTest, KeyEndsPauseWithinOneStepAndStaysWaiting) {
    // A waiting key clears the run flag within the first 100 ms step, and the pause leaves that
    // key unread, so pollKey still returns it exactly once.
    keys.keys.push_back(' ');
    bool run = true;
    pauseLoop(5, 100, false, run);
    EXPECT_FALSE(run);
    EXPECT_LE(clock.totalSleptMs(), 100u);
    EXPECT_EQ(pollKey(), ' ');
    EXPECT_EQ(pollKey(), kNoKey);
}

TEST_F(PauseTest, BlockedKeysRunTheFullPause) {
    // With the blocking flag set, even Escape neither ends the pause nor clears the flag: the full
    // second, less the final 5 ms of rounding, is slept.
    keys.keys.push_back(27);
    bool run = true;
    pauseLoop(1, 100, true, run);
    EXPECT_TRUE(run);
    EXPECT_GE(clock.totalSleptMs(), 995u);
}

TEST(Beeper, AtMostOneBeepPerSecondFirstAlways) {
    // The first call always beeps. After that a call beeps only once 1000 ms have passed since the
    // last beep: 5500 is silent, 6000 beeps, 6999 is silent. A time below the last beep, as after
    // the counter wraps, beeps at once.
    BeepThrottle t;
    EXPECT_TRUE(t.beepDue(5000));
    EXPECT_FALSE(t.beepDue(5500));
    EXPECT_TRUE(t.beepDue(6000));
    EXPECT_FALSE(t.beepDue(6999));
    EXPECT_TRUE(t.beepDue(10));  // the counter wrapped
}

TEST(FormatDuration, Table) {
    struct Case { uint32_t ms; const char* text; };
    // Below 10000 ms the text gives milliseconds; from 10000 on it gives whole seconds rounded
    // half up, 10499 giving 10 and 10500 giving 11. Every text is eight characters wide.
    const Case cases[] = {
        {0, "     0ms"},     {9999, "  9999ms"},  {10000, "    10s "},
        {10499, "    10s "}, {10500, "    11s "},  {999999499u, "999999s "},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(formatDuration(c.ms), c.text) << c.ms;
    }
}

TEST(FatalTexts, Layout) {
    EXPECT_EQ(fatalSocketErrorText("socket()", 13), "\nsocket() Error: 13\n");
    EXPECT_EQ(fatalErrorText("Host not found"), "\nHost not found Error\n");
    EXPECT_EQ(debugText("nTimeLeft", 990), "\nnTimeLeft:990\n");
}

TEST(SwapBytes, StepsAddressWithCarry) {
    EXPECT_EQ(swapBytes32(0x11223344u), 0x44332211u);
    // 10.1.1.255 in network order, stepped by one, becomes 10.1.2.0.
    const uint32_t a = 0xFF01010Au;
    EXPECT_EQ(swapBytes32(swapBytes32(a) + 1u), 0x0002010Au);
    // The all-ones address wraps to zero when stepped.
    EXPECT_EQ(swapBytes32(swapBytes32(0xFFFFFFFFu) + 1u), 0u);
}

TEST(Sinks, OrderFollowsQuietAndLogFile) {
    // Saves the global settings, so this test's changes to quiet mode and the log file do not leak
    // into later tests.
    PingSettings saved = pingSettings;
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    struct Case { bool strict, logOpen; std::FILE* first; std::FILE* second; };
    // In normal mode output goes to stdout, then to the log file when one is open; strict quiet
    // drops stdout, leaving the log file alone, or no sink at all.
    const Case cases[] = {
        {false, false, stdout, nullptr}, {false, true, stdout, log},
        {true, false, nullptr, nullptr}, {true, true, log, nullptr},
    };
    for (const Case& c : cases) {
        pingSettings.strictQuiet = c.strict;
        pingSettings.logFile.given = c.logOpen;
        pingSettings.logFile.stream = c.logOpen ? log : nullptr;
        EXPECT_EQ(nextSink(0), c.first);
        EXPECT_EQ(nextSink(1), c.second);
        // Index 2 ends the list in every case.
        EXPECT_EQ(nextSink(2), nullptr);
    }
    std::fclose(log);
    pingSettings = saved;
}

TEST(Sinks, ReportReachesLogFileAtOnce) {
    PingSettings saved = pingSettings;
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    pingSettings.strictQuiet = true;
    pingSettings.logFile.given = true;
    pingSettings.logFile.stream = log;
    writeToSinks("\nreport");
    // Read through the descriptor: the text must already be out of the buffer.
    char buf[16] = {};
    // 7 is the length of the report text; pread reads the descriptor directly, so only text
    // already flushed out of the stdio buffer is seen.
    ASSERT_EQ(pread(fileno(log), buf, sizeof buf, 0), 7);
    EXPECT_STREQ(buf, "\nreport");
    std::fclose(log);
    pingSettings = saved;
}

TEST(Sinks, FailingLogFileIsReportedOnceAndTheRunGoesOn) {
    PingSettings saved = pingSettings;
    // Opening /dev/full succeeds, but every write to it fails for lack of space.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    pingSettings.strictQuiet = true;
    pingSettings.logFile = {true, "/dev/full", full};
    testing::internal::CaptureStderr();
    writeToSinks("\nfirst report");
    writeToSinks("\nsecond report");
    flushAllOutput();
    const std::string errors = testing::internal::GetCapturedStderr();
    // The warning opens the captured stderr, and no second "Warning" follows it, so two failed
    // reports yield a single warning.
    EXPECT_EQ(errors.rfind("\nWarning: cannot write log file /dev/full: ", 0), 0u) << errors;
    EXPECT_EQ(errors.find("Warning", 2), std::string::npos) << errors;
    std::fclose(full);
    pingSettings = saved;
}
