#pragma once
// Start and stop of the socket layer. The modes use the Linux socket calls
// directly; what they rely on: socket() returns a negative value on failure
// and sets errno, which is the error number fatalSocketError reports; a raw
// ICMP socket takes a bare ICMP message and delivers whole datagrams with
// their IPv4 header; a UDP socket moves one datagram per call, empty ones too.
#include <cstdint>

// The version the program needs: 1.1.
constexpr uint16_t requiredSocketLayerVersion = 0x0101;

struct SocketLayerStart {
    int result = 0;                   // 0 when the layer started
    uint16_t grantedVersion = 0;      // the version the layer offers
};

// Linux sockets need no start-up: this always succeeds and grants 1.1.
SocketLayerStart startSocketLayer();
void stopSocketLayer();

// The step name of the fatal error a start result calls for, or nullptr
// when the layer can be used.
const char* socketLayerFailure(const SocketLayerStart& start);
