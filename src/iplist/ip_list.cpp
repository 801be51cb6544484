/*
 * Reads the IP list file into a fixed-capacity list, resolving host names through a replaceable
 * resolver and keeping only valid lines. nextTarget then cycles through the entries, and
 * hostSuffix gives the name of the entry the cursor stands on. ipList is the shared list.
 */
#include "iplist/ip_list.h"

#include "iplist/ip_list_line.h"
#include "iplist/ip_list_text.h"
#include "iplist/text_line_reader.h"
#include "platform/ipv4.h"

#include <cstdio>

IpList ipList;

namespace {

HostResolver activeResolver = resolveHostName;

void printError(const std::string& text) { std::fputs(text.c_str(), stderr); }

}  // namespace

// A null resolver restores the default resolveHostName.
void setHostResolver(HostResolver resolver) { activeResolver = resolver ? resolver : resolveHostName; }

uint32_t readIpList(IpList& list, const FileOption& source, bool verbose, bool debug) {
    // Resetting first means the list is empty if the source yields no lines.
    list.count = 0;
    list.cursor = 0;
    list.active = 0;

    bool noticeShown = false;
    // Resolving may stall the start, so the notice comes before the first lookup.
    const NameLookup lookup = [&](const std::string& name, uint32_t& address) {
        if (verbose && !noticeShown) {
            printError(nameResolutionNotice());
            noticeShown = true;
        }
        return activeResolver(name, address);
    };

    uint32_t n = 0;
    // lineNumber counts every line read, comments included, while n counts valid entries only.
    int lineNumber = 1;
    std::string text;
    // Reading stops at capacity even when lines remain; the rest are never read.
    while (n < ipListCapacity && readTextLine(source.stream, text)) {
        const IpListLine line = classifyIpListLine(text, lookup);
        // The slot after the entries taken so far is the working slot: a
        // valid line's entry stays there, anything else is overwritten later.
        IpListEntry& slot = list.entries[n];
        if (line.kind != IpListLineKind::comment) {
            slot.address = line.address;
            slot.hostName = line.hostName;
        }
        if (verbose && line.kind == IpListLineKind::unresolved) {
            printError(unresolvedLineText(source.name, lineNumber, line.token));
        }
        if (debug) {
            printError(ipListDebugText(lineNumber, n + 1, line.kind, slot.address, text));
        }
        ++lineNumber;
        if (line.kind == IpListLineKind::valid) {
            ++n;
        }
    }

    list.count = n;
    // active is 1 when there is at least one entry, otherwise 0.
    list.active = n != 0 ? 1 : 0;
    if (verbose) {
        printError(validCountText(n));
        // The warning also appears when the file held exactly as many valid lines as the capacity.
        if (n == ipListCapacity) {
            printError(listLimitWarning(ipListCapacity));
        }
    }
    return n;
}

uint32_t nextTarget(IpList& list) {
    if (list.count == 0) {
        return 0;
    }
    // The cursor advances before it is read. With 3 entries it moves 0→1→2→0, so the first call
    // after reading returns entries[1]; with 1 entry it stays at 0. An empty list returns 0.
    ++list.cursor;
    if (list.cursor >= list.count) {
        list.cursor = 0;
    }
    return list.entries[list.cursor].address;
}

std::string hostSuffix(const IpList& list, bool withName, bool inParentheses) {
    if (!withName || list.active == 0) {
        return {};
    }
    // The name belongs to the entry last returned by nextTarget; for "gw" the result is " (gw)",
    // or "gw" without parentheses.
    const std::string& name = list.entries[list.cursor].hostName;
    if (name.empty()) {
        return {};
    }
    return inParentheses ? " (" + name + ")" : name;
}
