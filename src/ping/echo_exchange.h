#pragma once
// One echo request out, its answer in: the send and receive buffers, packet
// dumps, and the classification of each received datagram.
#include "app/settings.h"
#include "ping/echo_packet.h"
#include "ping/icmp_socket.h"

#include <cstdint>
#include <vector>

// What a received datagram hands to the monitor.
struct EchoReply {
    uint32_t source = 0;       // sender of the datagram, network byte order
    uint32_t receiveTime = 0;  // tickMs() right after it was received
    EchoFields fields;         // TTL and send time of an awaited reply
};

class EchoExchange {
public:
    // Reads payloadLength, icmpIdentifier and packetDump of settings on every call.
    EchoExchange(IcmpSocket& socket, const PingSettings& settings);

    // Builds and sends the request with this sequence number: the bytes
    // sent, or -errno when the network is down or unreachable (the request
    // is lost). Any other send failure ends the process ("sendto()").
    int sendEchoRequest(uint32_t destination, uint32_t sequence);

    // waitReadable of the socket: 0 when nothing arrived in time, else the
    // milliseconds left (at least 1).
    int32_t waitReadable(int32_t ms) { return socket_.waitReadable(ms); }

    // Receives one datagram and classifies it; never EchoTimeout. A failing
    // receive ends the process ("recvfrom()"), an interrupted one is ignored.
    EchoResult receiveEchoReply(uint16_t awaitedSequence, EchoReply& reply);

private:
    IcmpSocket& socket_;
    const PingSettings& settings_;
    std::vector<uint8_t> sendBuffer_;
    std::vector<uint8_t> receiveBuffer_;
};

// How far ahead of the clock a request's send time lies while packet dumps
// are on: 10 ms per two data bytes, so that printing the dump is not timed.
uint32_t dumpSendAdvanceMs(int32_t payloadLength);
