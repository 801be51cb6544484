#pragma once
// IPv4 address text and name resolution. Addresses are in network byte order
// (the first octet is the first byte in memory), as on the wire.
#include <cstdint>
#include <string>

constexpr uint32_t kAddressNone = 0xFFFFFFFFu;

// Dotted notation of one to four parts, each decimal, octal (leading 0) or
// hexadecimal (leading 0x): "10.1.1" is 10.1.0.1, "10.1.1.077" is 10.1.1.63.
// Returns kAddressNone for anything else, so 255.255.255.255 is
// indistinguishable from a failure, as with the classic parser.
uint32_t parseIpv4Address(const std::string& text);

// The first IPv4 address the resolver gives for a host name; false when the
// name cannot be resolved.
bool resolveHostName(const std::string& name, uint32_t& address);

// The address text first, then the name: what a target on the command line may be.
bool resolveTarget(const std::string& text, uint32_t& address);

// "a.b.c.d" from the first byte in memory to the last.
std::string dottedAddress(uint32_t address);
