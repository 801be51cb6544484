#pragma once
// The datagrams of the throughput test: test datagrams to port p, echoes
// carrying a count to port p + 1, an empty datagram that ends the test.
#include <cstddef>
#include <cstdint>

// The most data one UDP datagram over IPv4 carries; buffers that read
// datagrams hold this much so that every datagram is echoed whole.
constexpr size_t kMaxUdpPayload = 65507;

// Ports of the test: p and p + 1 must both be valid UDP ports.
constexpr int32_t kLowestTestPort = 1;
constexpr int32_t kHighestTestPort = 65534;
bool testPortUsable(int32_t port);

// Writes count into the first bytes of an echo, low byte first; a datagram
// shorter than 4 bytes carries only as many bytes of the count as it has.
void writeEchoCount(uint8_t* datagram, size_t length, int32_t count);

// Whether a datagram's sender is the peer the command line names (both
// addresses in network byte order); the sender's port does not matter.
inline bool fromPeer(uint32_t senderAddress, uint32_t peerAddress) {
    return senderAddress == peerAddress;
}
