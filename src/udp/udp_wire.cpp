/*
 * Checks that a test port and the port above it are both valid, and writes an echo's count low
 * byte first.
 */
#include "udp/udp_wire.h"

bool testPortUsable(int32_t port) { return port >= kLowestTestPort && port <= kHighestTestPort; }

void writeEchoCount(uint8_t* datagram, size_t length, int32_t count) {
    const auto value = static_cast<uint32_t>(count);
    for (size_t i = 0; i < length && i < 4; ++i) {
        datagram[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}
