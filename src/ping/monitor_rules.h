#pragma once
// The arithmetic and decisions of the ping monitor loop, free of I/O.
#include "app/settings.h"

#include <cstdint>

// Key codes the monitor acts on (as pollKey returns them).
constexpr int kKeyCtrlD = 4;
constexpr int kKeyReturn = 13;
constexpr int kKeyCtrlO = 15;
constexpr int kKeyEsc = 27;
constexpr int kKeySpace = 32;

// The wait before the next request, given the time since the previous
// pacing point: one interval, shortened by however much the last cycle
// overran one interval plus one full timeout, down to 0. Unsigned ticks.
uint32_t pacingWaitMs(uint32_t elapsedMs, int32_t replyTimeoutMs, int32_t sendIntervalMs);

// The round-trip time from the two tick values, limited to
// timeout + interval + 20 s (a garbled send time is what the limit catches).
uint32_t roundTripMs(uint32_t receiveTime, uint32_t sendTime, int32_t replyTimeoutMs, int32_t sendIntervalMs);

// The address (network byte order) plus increment, read as one number with
// the first octet highest, modulo 2^32: 10.1.1.255 + 1 is 10.1.2.0.
uint32_t stepAddress(uint32_t address, int32_t increment);

// Whether the loop time (-T) has run out since the start or the last reset.
bool loopTimeUp(uint32_t nowTick, uint32_t monitorStartTick, int32_t loopTimeSec);

// Whether this ping is the last of the monitor run (before any pause).
bool monitorEndsAfterPing(int lastKey, bool lastPingOfLoop, bool continuous, bool lastLoop);

// Whether the overviews are printed after this ping: Space; ESC with -e or
// -E; the last ping of the last loop with -e or -E.
bool overviewDue(int lastKey, bool lastPingOfLoop, bool continuous, bool lastLoop, const PingSettings& settings);

// The key as the monitor sees it: the low byte of the code, 0 with -k.
int effectiveKey(int polledKey, bool keyboardBlocked);
