/*
 * Checks the UDP wire helpers: how the echo count is stored in a datagram's first bytes, which
 * test ports are allowed, and that a sender is matched by address alone.
 */
#include "udp/udp_wire.h"

#include <gtest/gtest.h>

#include <vector>

TEST(EchoCount, WrittenLowByteFirstAndCutToShortDatagrams) {
    struct Case {
        int32_t count;
        size_t length;
        std::vector<uint8_t> expected;  // the whole datagram after the write
    };
    const Case cases[] = {
        {1, 1, {0x01}},
        {0x0302, 2, {0x02, 0x03}},
        {0x030201, 3, {0x01, 0x02, 0x03}},
        {0x04030201, 4, {0x01, 0x02, 0x03, 0x04}},
        {1, 6, {0x01, 0x00, 0x00, 0x00, 0xAA, 0xAA}},  // the data after the count stays
        {-1, 4, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        // Filling with 0xAA makes every byte the write leaves untouched show up in the comparison.
        std::vector<uint8_t> datagram(c.length, 0xAA);
        writeEchoCount(datagram.data(), datagram.size(), c.count);
        EXPECT_EQ(c.expected, datagram) << "count " << c.count << ", length " << c.length;
    }
}

TEST(EchoCount, AnEmptyDatagramIsLeftAlone) {
    uint8_t guard = 0xAA;
    // With length 0 nothing is written, so the byte behind the pointer keeps its value.
    writeEchoCount(&guard, 0, 7);
    EXPECT_EQ(0xAA, guard);
}

TEST(TestPort, BothThePortAndThePortPlusOneMustBeValid) {
    const struct {
        int32_t port;
        bool usable;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {18200, true}, {65534, true}, {65535, false}, {70000, false}};
    // Both port and port + 1 must lie in 1..65535, which leaves 1..65534 usable.
    for (const auto& c : cases) {
        EXPECT_EQ(c.usable, testPortUsable(c.port)) << c.port;
    }
}

TEST(Peer, OnlyTheNamedAddressCountsWhateverThePort) {
    EXPECT_TRUE(fromPeer(0x0100007Fu, 0x0100007Fu));   // 127.0.0.1
    EXPECT_FALSE(fromPeer(0x0200007Fu, 0x0100007Fu));  // 127.0.0.2
}
