/*
 * Checks that the socket layer starts with the required version, and that a failed start or a
 * wrong version maps to text naming the failed step.
 */
#include "app/socket_layer.h"

#include <gtest/gtest.h>

TEST(SocketLayer, StartsAndGrantsTheNeededVersion) {
    const SocketLayerStart start = startSocketLayer();
    EXPECT_EQ(start.result, 0);
    EXPECT_EQ(start.grantedVersion, requiredSocketLayerVersion);
    EXPECT_EQ(socketLayerFailure(start), nullptr);
}

TEST(SocketLayer, FailedStartNamesTheStep) {
    EXPECT_STREQ(socketLayerFailure({10091, 0}), "Initialization of WinSock");
    EXPECT_STREQ(socketLayerFailure({0, 0x0002}), "WinSock version not supported");
}
