/*
 * Turns a target given as text into a network-order IPv4 address, trying numeric notation before
 * the resolver, and turns such an address back into dotted text.
 */
#include "platform/ipv4.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>

uint32_t parseIpv4Address(const std::string& text) {
    in_addr addr{};
    if (text.empty() || inet_aton(text.c_str(), &addr) == 0) {
        return kAddressNone;
    }
    // inet_aton tolerates a blank and anything after it; a token has none, a
    // full text must not either.
    if (text.find_first_of(" \t\n\v\f\r") != std::string::npos) {
        return kAddressNone;
    }
    // s_addr is already in network byte order, so it is returned unchanged.
    return addr.s_addr;
}

bool resolveHostName(const std::string& name, uint32_t& address) {
    if (name.empty()) {
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &result) != 0 || result == nullptr) {
        return false;
    }
    // The AF_INET hint means only sockaddr_in entries come back; only the first is used, and the
    // list is freed after its address is copied.
    const auto* sin = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
    address = sin->sin_addr.s_addr;
    freeaddrinfo(result);
    return true;
}

bool resolveTarget(const std::string& text, uint32_t& address) {
    uint32_t parsed = parseIpv4Address(text);
    if (parsed != kAddressNone) {
        address = parsed;
        return true;
    }
    return resolveHostName(text, address);
}

std::string dottedAddress(uint32_t address) {
    unsigned char b[4];
    std::memcpy(b, &address, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}
