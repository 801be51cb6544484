/*
 * Turns one ping outcome into its printed line: resultLineText uses the quiet, statisticsOnly and
 * onlyUnreachable settings to decide whether a line appears and which of the three builders
 * formats it.
 */
#include "ping/result_lines.h"

#include "app/text_format.h"
#include "ping/icmp_names.h"
#include "platform/ipv4.h"

std::string timeoutLineText(uint32_t destination, const std::string& suffix, bool statisticsOnly) {
    // With -s the status line goes on below the timeout line.
    return formatText("\nTimeout of request (timeout) %-15s%s%s", dottedAddress(destination).c_str(),
                      suffix.c_str(), statisticsOnly ? "\n" : "");
}

std::string icmpErrorLineText(EchoResult result, uint32_t source, const std::string& suffix) {
    const std::string from = dottedAddress(source);
    // The result carries the ICMP type in its high byte and the code in its low byte (type * 256 +
    // code). For type 3, destination unreachable, the code chooses the text.
    const int type = result / 256;
    if (type == 3) {
        const int code = result & 0xFF;
        if (const char* name = unreachableCodeName(code)) {
            return formatText("\nReply from %-15s%s: %s", from.c_str(), suffix.c_str(), name);
        }
        return formatText("\nReply from %-15s%s: ICMP unreachable, code %d", from.c_str(), suffix.c_str(), code);
    }
    // Other types are shown by name when icmpTypeName knows them; otherwise the number is printed.
    if (const char* name = icmpTypeName(type)) {
        return formatText("\nReply from %-15s%s: %s", from.c_str(), suffix.c_str(), name);
    }
    return formatText("\nReply from %-15s%s: unknown code %d", from.c_str(), suffix.c_str(), type);
}

std::string replyLineText(uint32_t source, int32_t payloadLength, uint32_t roundTripMs,
                          uint8_t ttl, const std::string& suffix, bool corrupted) {
    return formatText("\nReply from %-15s: bytes=%5d time=%3lums TTL=%3d%s%s", dottedAddress(source).c_str(),
                      payloadLength, static_cast<unsigned long>(roundTripMs), ttl, suffix.c_str(),
                      corrupted ? " corrupted!" : "");
}

std::string resultLineText(const PingOutcome& outcome, const PingSettings& settings) {
    if (settings.quiet) {
        return {};
    }
    // Timeouts are tested first because they are the one outcome statisticsOnly still lets
    // through, and then only together with onlyUnreachable.
    if (outcome.result == EchoTimeout) {
        if (settings.statisticsOnly && !settings.onlyUnreachable) {
            return {};
        }
        return timeoutLineText(outcome.destination, outcome.suffix, settings.statisticsOnly);
    }
    if (settings.statisticsOnly) {
        return {};
    }
    // ICMP errors are shown even with onlyUnreachable; every other outcome is held back by it.
    if (isIcmpErrorResult(outcome.result)) {
        return icmpErrorLineText(outcome.result, outcome.source, outcome.suffix);
    }
    if (settings.onlyUnreachable) {
        return {};
    }
    return replyLineText(outcome.source, settings.payloadLength, outcome.roundTripMs, outcome.ttl,
                         outcome.suffix, outcome.result == EchoCorrupted);
}
