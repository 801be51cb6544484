/*
 * Pins randomBuffer's output: byte 0 is zero, later bytes are low bytes of rand() after srand(1),
 * and every call seeds again.
 */
#include "udp/random_buffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

TEST(RandomBuffer, StartsWithZeroThenTheLowBytesOfRandAfterSeedOne) {
    const auto buffer = randomBuffer(4);
    ASSERT_TRUE(buffer);
    // rand() after srand(1) yields 0x6B8B4567, 0x327B23C6, 0x643C9869, ...
    const uint8_t expected[] = {0x00, 0x67, 0xC6, 0x69};
    EXPECT_EQ(0, std::memcmp(buffer.get(), expected, sizeof expected));
}

TEST(RandomBuffer, EveryCallSeedsAgainSoAllBuffersBeginAlike) {
    const auto first = randomBuffer(1000);
    // These calls move the shared rand() state; the two buffers still match only because
    // randomBuffer seeds again before filling.
    std::rand();
    std::rand();
    const auto second = randomBuffer(1000);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(0, std::memcmp(first.get(), second.get(), 1000));
    const auto single = randomBuffer(1);
    ASSERT_TRUE(single);
    EXPECT_EQ(0, single[0]);
}
