#pragma once
// The target table of the IP list mode (-b): read once, then rotated through.
#include "app/settings.h"

#include <array>
#include <cstdint>
#include <string>

constexpr uint32_t ipListCapacity = 8192;

struct IpListEntry {
    uint32_t address = 0;   // network byte order
    std::string hostName;   // the token as written when it was a host name; else empty
};

struct IpList {
    int32_t active = 0;     // non-zero when the list holds at least one entry
    uint32_t cursor = 0;    // index of the current target
    uint32_t count = 0;     // valid entries, 0..8192
    // The valid entries, then the reader's working slot.
    std::array<IpListEntry, ipListCapacity + 1> entries{};
};

// The process's one list.
extern IpList ipList;

// Reads source.stream to its end (or to 8192 entries) into list; returns the
// number of valid entries. Messages go to standard error.
uint32_t readIpList(IpList& list, const FileOption& source, bool verbose, bool debug);

// How the reader resolves host names: resolveHostName unless a test sets
// another (nullptr restores it).
using HostResolver = bool (*)(const std::string& name, uint32_t& address);
void setHostResolver(HostResolver resolver);

// The next entry's address; wraps to entry 0 after the last. 0 for an empty list.
uint32_t nextTarget(IpList& list);

// " (name)" (or "name" without parentheses) for the entry at cursor when
// withName is on, the list is active and the entry has a host name; else "".
std::string hostSuffix(const IpList& list, bool withName, bool inParentheses);
