#pragma once
// One line of an IP list file: what kind it is and what it names. Pure, so
// that every kind of line can be checked without a file or a name service.
#include <cstdint>
#include <functional>
#include <string>

enum class IpListLineKind {
    comment,      // empty, blank, or "#" in the first column; leaves the working slot alone
    valid,        // a numeric or resolved address other than 0.0.0.0
    unresolved,   // neither numeric nor resolvable
    zeroAddress,  // written or resolved as 0.0.0.0
    noToken,      // only CR, VT or FF: nothing to parse, rejected
};

struct IpListLine {
    IpListLineKind kind = IpListLineKind::comment;
    uint32_t address = 0;    // network byte order; what the line leaves in the working slot
    std::string hostName;    // the token when it was resolved as a name; else empty
    std::string token;       // the first run of non-white-space characters
};

// Resolves a host name to its first IPv4 address; false when it cannot.
using NameLookup = std::function<bool(const std::string& name, uint32_t& address)>;

// The longest text that can be a host name; longer tokens are never looked up.
constexpr size_t kMaxHostNameLength = 253;

// True when every character is a space, tab or line feed (also for "").
bool isBlankLine(const std::string& text);
// True for the empty text, a text beginning with "#" or a line feed, or a blank one.
bool isSkippedLine(const std::string& text);

// Classifies a line given without its line end. lookup runs only for a
// token that is not a numeric address and could be a host name.
IpListLine classifyIpListLine(const std::string& text, const NameLookup& lookup);

// "comm.", "valid" or "inv.": the word of the debug line.
const char* ipListKindWord(IpListLineKind kind);
