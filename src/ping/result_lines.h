#pragma once
// The one result line of a ping (standard output only, never the log file).
#include "app/settings.h"
#include "ping/echo_result.h"

#include <cstdint>
#include <string>

// What one ping ended with, as far as its result line needs it.
struct PingOutcome {
    EchoResult result = EchoTimeout;
    uint32_t destination = 0;  // the address pinged, network byte order
    uint32_t source = 0;       // the sender of the reply or error
    uint8_t ttl = 0;
    uint32_t roundTripMs = 0;  // already limited
    std::string suffix;        // " (host name)" in IP list mode with -B, else ""
};

// "\nTimeout of request (timeout) %-15s%s", and "\n" after it with -s.
std::string timeoutLineText(uint32_t destination, const std::string& suffix, bool statisticsOnly);

// "\nReply from %-15s%s: " and the name of the error (or its number).
std::string icmpErrorLineText(EchoResult result, uint32_t source, const std::string& suffix);

// "\nReply from %-15s: bytes=%5d time=%3ldms TTL=%3d%s", " corrupted!" for a
// corrupted reply.
std::string replyLineText(uint32_t source, int32_t payloadLength, uint32_t roundTripMs,
                          uint8_t ttl, const std::string& suffix, bool corrupted);

// The line the settings let through for this outcome; empty when suppressed.
std::string resultLineText(const PingOutcome& outcome, const PingSettings& settings);
