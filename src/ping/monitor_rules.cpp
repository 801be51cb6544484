/*
 * Pure calculations for the monitor loop on unsigned millisecond ticks, so differences of ticks
 * stay correct when the tick counter wraps.
 */
#include "ping/monitor_rules.h"

#include <arpa/inet.h>

uint32_t pacingWaitMs(uint32_t elapsedMs, int32_t replyTimeoutMs, int32_t sendIntervalMs) {
    const uint32_t interval = static_cast<uint32_t>(sendIntervalMs);
    const uint32_t budget = static_cast<uint32_t>(replyTimeoutMs) + interval;
    // Example: with timeout 1000 and interval 500, the budget is 1500. An elapsed time of 1700
    // leaves an excess of 200 and a wait of 300. An elapsed time of 2100 gives an excess of 600,
    // more than 500, so the wait is 0.
    if (elapsedMs <= budget) {
        return interval;
    }
    const uint32_t excess = elapsedMs - budget;
    return excess <= interval ? interval - excess : 0u;
}

uint32_t roundTripMs(uint32_t receiveTime, uint32_t sendTime, int32_t replyTimeoutMs, int32_t sendIntervalMs) {
    const uint32_t limit = static_cast<uint32_t>(replyTimeoutMs) + static_cast<uint32_t>(sendIntervalMs) + 20000u;
    // This is an unsigned difference: a send time later than the receive time wraps to a huge
    // value and is capped to the limit.
    const uint32_t rtt = receiveTime - sendTime;
    return rtt > limit ? limit : rtt;
}

uint32_t stepAddress(uint32_t address, int32_t increment) {
    // Converting to host order lets the increment carry across octets. A negative increment wraps
    // modulo 2^32 and acts as a subtraction.
    return htonl(ntohl(address) + static_cast<uint32_t>(increment));
}

bool loopTimeUp(uint32_t nowTick, uint32_t monitorStartTick, int32_t loopTimeSec) {
    // Whole seconds are compared. Example: with -T 5, 4999 ms is not yet up and 5000 ms is.
    return loopTimeSec > 0 && (nowTick - monitorStartTick) / 1000u >= static_cast<uint32_t>(loopTimeSec);
}

bool monitorEndsAfterPing(int lastKey, bool lastPingOfLoop, bool continuous, bool lastLoop) {
    return lastKey == kKeyEsc || (lastPingOfLoop && (!continuous || lastLoop));
}

bool overviewDue(int lastKey, bool lastPingOfLoop, bool continuous, bool lastLoop, const PingSettings& settings) {
    if (lastKey == kKeySpace) {
        return true;
    }
    const bool atEnd = settings.statisticsAtEnd || settings.interruptionsAtEnd;
    return atEnd && monitorEndsAfterPing(lastKey, lastPingOfLoop, continuous, lastLoop);
}

int effectiveKey(int polledKey, bool keyboardBlocked) { return keyboardBlocked ? 0 : polledKey & 0xFF; }
