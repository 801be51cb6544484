/*
 * Maps ICMP message types and destination-unreachable codes to fixed text for the result lines.
 * Each lookup checks the range and then indexes a static table directly, so a value's position in
 * the table is the type or code itself. Positions without a name hold an empty string, so only
 * out-of-range values, including negative ones, yield nullptr.
 */
#include "ping/icmp_names.h"

namespace {

// Nineteen entries, so that index 18, the highest type icmpTypeName accepts, stays in bounds. The
// bound there must change together with this size.
const char* const kIcmpTypeNames[19] = {
    "ICMP Echo Reply",
    "",
    "",
    "ICMP Unreachable",
    "ICMP Source Quench",
    "ICMP Redirect",
    "",
    "",
    "ICMP Echo",
    "",
    "",
    "ICMP Time Exceeded",
    "ICMP Parameter Problem",
    "ICMP Timestamp Request",
    "ICMP Timestamp Reply",
    "ICMP Information Request",
    "ICMP Information Reply",
    "ICMP Mask Request",
    "ICMP Mask Reply",
};

const char* const kUnreachableCodeNames[16] = {
    "ICMP Network Unreachable",
    "ICMP Host Unreachable",
    "ICMP Protocol Unreachable",
    "ICMP Port Unreachable",
    "ICMP Unreachable (Fragmentation Needed)",
    "ICMP Unreachable (Source Route Failed)",
    "ICMP Unreachable (Destination Network Unknown)",
    "ICMP Unreachable (Destination Host Unknown)",
    "ICMP Unreachable (Source Host Isolated)",
    "ICMP Unreachable (Communication with Network Prohibited)",
    "ICMP Unreachable (Communication with Host Prohibited)",
    "ICMP Unreachable (Network Unreachable For Type Of Service)",
    "ICMP Unreachable (Host Unreachable For Type Of Service)",
    "ICMP Unreachable (Communication Administratively Prohibited)",
    "ICMP Unreachable (Host Precedence Violation)",
    "ICMP Unreachable (Precedence cutoff in effect)",
};

}  // namespace

const char* icmpTypeName(int type) { return type >= 0 && type <= 18 ? kIcmpTypeNames[type] : nullptr; }

const char* unreachableCodeName(int code) {
    return code >= 0 && code <= 15 ? kUnreachableCodeNames[code] : nullptr;
}
