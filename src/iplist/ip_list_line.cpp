/*
 * Turns one line of an IP list file into an IpListLine. A skipped line stays a comment. Otherwise
 * the first token is tried as a numeric address and then, through the caller's lookup, as a host
 * name. The kind that results decides how the reader counts the line and which word its debug line
 * shows.
 */
#include "iplist/ip_list_line.h"

#include "platform/ipv4.h"

namespace {

// Wider than the blank test of isBlankLine: CR, VT and FF also separate tokens, so a line of only
// those passes isSkippedLine and ends as noToken.
constexpr const char* kTokenSeparators = " \t\n\r\v\f";

}  // namespace

bool isBlankLine(const std::string& text) {
    return text.find_first_not_of(" \t\n") == std::string::npos;
}

bool isSkippedLine(const std::string& text) {
    return text.empty() || text[0] == '#' || text[0] == '\n' || isBlankLine(text);
}

IpListLine classifyIpListLine(const std::string& text, const NameLookup& lookup) {
    IpListLine line;
    if (isSkippedLine(text)) {
        return line;
    }
    const size_t start = text.find_first_not_of(kTokenSeparators);
    if (start == std::string::npos) {
        // Nothing to parse: rejected, never an entry made from an earlier token.
        line.kind = IpListLineKind::noToken;
        line.address = kAddressNone;
        return line;
    }
    const size_t end = text.find_first_of(kTokenSeparators, start);
    line.token = text.substr(start, end == std::string::npos ? std::string::npos : end - start);

    line.address = parseIpv4Address(line.token);
    if (line.address != kAddressNone) {
        line.kind = IpListLineKind::valid;
    } else if (line.token.size() <= kMaxHostNameLength && lookup(line.token, line.address)) {
        line.kind = IpListLineKind::valid;
        line.hostName = line.token;
    } else {
        line.kind = IpListLineKind::unresolved;
        line.address = kAddressNone;
    }
    if (line.address == 0) {
        line.kind = IpListLineKind::zeroAddress;
    }
    return line;
}

const char* ipListKindWord(IpListLineKind kind) {
    switch (kind) {
    case IpListLineKind::comment:
        return "comm.";
    case IpListLineKind::valid:
        return "valid";
    case IpListLineKind::unresolved:
    case IpListLineKind::zeroAddress:
    case IpListLineKind::noToken:
        break;
    }
    return "inv.";
}
