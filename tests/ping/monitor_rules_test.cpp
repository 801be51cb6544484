/*
 * Table-driven checks of the monitor's pure rules: the pacing wait, the round-trip time, address
 * stepping, the loop-time limit, when an overview is due and which key counts. Each function takes
 * plain tick values and settings, so wraps of the 32-bit millisecond tick are tested by passing
 * readings from both sides of it.
 */
#include "ping/monitor_rules.h"

#include "platform/ipv4.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

TEST(Pacing, OneIntervalShortenedByTheOverrun) {
    struct Case {
        uint32_t elapsed;
        int32_t timeout, interval;
        uint32_t wait;
    };
    // The cases fit a wait of the interval less whatever elapsed exceeds timeout plus interval,
    // never below zero: 2010 ms against a 2000 ms budget waits 990, and 0xFFFFFFFF waits 0.
    const Case cases[] = {
        {0, 1000, 1000, 1000},     {2000, 1000, 1000, 1000}, {2010, 1000, 1000, 990},
        {2990, 1000, 1000, 10},    {3000, 1000, 1000, 0},    {3010, 1000, 1000, 0},
        {4000, 1000, 1000, 0},     {500, 500, 0, 0},         {700, 500, 100, 0},
        {650, 500, 100, 50},       {0xFFFFFFFFu, 1000, 1000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pacingWaitMs(c.elapsed, c.timeout, c.interval), c.wait) << c.elapsed;
    }
}

TEST(Pacing, ElapsedTimeAcrossTheTickWrap) {
    // The pacing point just before the wrap, the next reading just after it.
    const uint32_t before = 4294967290u, after = 1990u;
    EXPECT_EQ(pacingWaitMs(after - before, 1000, 1000), 1000u);
    EXPECT_EQ(pacingWaitMs(2500u - before, 1000, 1000), 494u);
}

TEST(RoundTrip, DifferenceOfTicksLimited) {
    EXPECT_EQ(roundTripMs(1030, 1000, 1000, 1000), 30u);
    EXPECT_EQ(roundTripMs(20, 4294967290u, 1000, 1000), 26u);  // across the wrap
    // A send time after the receive time wraps to a huge difference and is clamped; the ceilings
    // shown, 22000 and 25000, are 20000 plus the last two arguments.
    EXPECT_EQ(roundTripMs(1000, 1030, 1000, 1000), 22000u);  // garbled send time
    EXPECT_EQ(roundTripMs(22000, 0, 1000, 1000), 22000u);
    EXPECT_EQ(roundTripMs(30000, 0, 5000, 0), 25000u);
}

TEST(AddressStepping, CarriesRunIntoTheOctetBefore) {
    struct Case {
        const char* from;
        int32_t increment;
        const char* to;
    };
    const Case cases[] = {
        {"10.1.1.255", 1, "10.1.2.0"},        {"10.0.0.254", 1, "10.0.0.255"},
        {"10.0.0.255", 1, "10.0.1.0"},        {"10.255.255.255", 1, "11.0.0.0"},
        {"255.255.255.255", 1, "0.0.0.0"},    {"10.1.2.0", -1, "10.1.1.255"},
        {"192.168.1.10", 256, "192.168.2.10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dottedAddress(stepAddress(inet_addr(c.from), c.increment)), c.to) << c.from;
    }
}

TEST(LoopTime, WholeSecondsSinceStartAcrossTheWrap) {
    // Up once 10000 ms have passed; a limit of 0 never ends the loop; 9994 - 4294967290 is exactly
    // 10000 across the wrap.
    EXPECT_FALSE(loopTimeUp(10990, 1000, 10));
    EXPECT_TRUE(loopTimeUp(11000, 1000, 10));
    EXPECT_FALSE(loopTimeUp(999999, 1000, 0));
    EXPECT_TRUE(loopTimeUp(9994, 4294967290u, 10));
    EXPECT_FALSE(loopTimeUp(9993, 4294967290u, 10));
}

TEST(OverviewDue, SpaceEscAndTheLastPingOfTheLastLoop) {
    PingSettings none, atEnd;
    atEnd.statisticsAtEnd = true;
    PingSettings interruptions;
    interruptions.interruptionsAtEnd = true;
    struct Case {
        int key;
        bool lastPing, continuous, lastLoop;
        const PingSettings& settings;
        bool due;
    };
    // Space always asks for an overview, Esc only with statisticsAtEnd or interruptionsAtEnd; with
    // key 255 it takes the last ping of the last loop and statisticsAtEnd.
    const Case cases[] = {
        {kKeySpace, false, true, false, none, true},
        {kKeyEsc, false, true, false, none, false},
        {kKeyEsc, false, true, false, atEnd, true},
        {kKeyEsc, false, true, false, interruptions, true},
        {255, true, false, false, atEnd, true},        // single loop, or -T ran out
        {255, true, true, true, atEnd, true},          // last loop of -N
        {255, true, true, false, atEnd, false},        // another loop follows
        {255, false, false, false, atEnd, false},      // not the last ping
        {255, true, false, false, none, false},
        {kKeyReturn, true, false, false, none, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overviewDue(c.key, c.lastPing, c.continuous, c.lastLoop, c.settings), c.due)
            << c.key << ' ' << c.lastPing << c.continuous << c.lastLoop;
    }
}

TEST(Keys, LowByteOrNothingWhenBlocked) {
    EXPECT_EQ(effectiveKey(255, false), 255);
    // Only the low byte counts, so 0x11B gives 0x1B, Esc; a blocked keyboard yields 0.
    EXPECT_EQ(effectiveKey(0x11B, false), kKeyEsc);
    EXPECT_EQ(effectiveKey(kKeyEsc, true), 0);
}
