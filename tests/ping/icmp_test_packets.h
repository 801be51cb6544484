#pragma once
// Datagrams as a raw ICMP socket delivers them (IPv4 header first), made
// from a request that buildEchoRequest wrote: the answers a peer or a router
// would send.
#include "ping/echo_packet.h"

#include <arpa/inet.h>
#include <cstdint>
#include <vector>

namespace icmptest {

using Bytes = std::vector<uint8_t>;

inline Bytes request(int32_t payloadLength, uint16_t identifier, uint32_t sequence, uint32_t sendTime) {
    Bytes bytes(static_cast<size_t>(payloadLength) + kEchoHeaderLength);
    buildEchoRequest(bytes.data(), payloadLength, identifier, sequence, sendTime);
    return bytes;
}

// An IPv4 header of 20 bytes plus optionBytes (a multiple of 4) for an
// ICMP payload of icmpLength bytes.
inline Bytes ipHeader(size_t icmpLength, uint8_t ttl, uint32_t source, uint32_t destination,
                      size_t optionBytes = 0) {
    Bytes h(20 + optionBytes, 0);
    h[0] = static_cast<uint8_t>(0x40 | (h.size() / 4));
    const size_t total = h.size() + icmpLength;
    h[2] = static_cast<uint8_t>(total >> 8);
    h[3] = static_cast<uint8_t>(total);
    h[8] = ttl;
    h[9] = 1;  // ICMP
    for (int i = 0; i < 4; ++i) {
        h[12 + i] = static_cast<uint8_t>(source >> (8 * i));
        h[16 + i] = static_cast<uint8_t>(destination >> (8 * i));
    }
    for (size_t i = 20; i < h.size(); ++i) {
        h[i] = 1;  // no-operation options
    }
    return h;
}

inline Bytes withIpHeader(const Bytes& icmp, uint8_t ttl = 64, uint32_t source = inet_addr("10.9.9.9"),
                          size_t optionBytes = 0) {
    Bytes datagram = ipHeader(icmp.size(), ttl, source, inet_addr("10.0.0.1"), optionBytes);
    datagram.insert(datagram.end(), icmp.begin(), icmp.end());
    return datagram;
}

// The peer's echo reply: the request with type 0, data untouched.
inline Bytes echoReply(const Bytes& request, uint8_t ttl = 64, uint32_t source = inet_addr("10.9.9.9")) {
    Bytes icmp = request;
    icmp[0] = 0;
    return withIpHeader(icmp, ttl, source);
}

// An ICMP error of type and code quoting the request's IPv4 header (with
// quotedOptionBytes of options) and its first 8 bytes.
inline Bytes icmpError(uint8_t type, uint8_t code, const Bytes& request, uint32_t router = inet_addr("10.0.0.254"),
                       size_t quotedOptionBytes = 0) {
    Bytes icmp = {type, code, 0, 0, 0, 0, 0, 0};
    Bytes quotedHeader = ipHeader(request.size(), 63, inet_addr("10.0.0.1"), inet_addr("10.9.9.9"), quotedOptionBytes);
    icmp.insert(icmp.end(), quotedHeader.begin(), quotedHeader.end());
    icmp.insert(icmp.end(), request.begin(), request.begin() + 8);
    return withIpHeader(icmp, 64, router);
}

}  // namespace icmptest
