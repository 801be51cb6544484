/*
 * Sends requests and receives datagrams over one IcmpSocket, reading the settings afresh on each
 * call. A request is built in sendBuffer_ with the tick at which it is due to leave. A received
 * datagram lands in receiveBuffer_ and goes to the echo_packet classifier that fits the socket:
 * with an IPv4 header, without one, or as a queued error.
 */
#include "ping/echo_exchange.h"

#include "app/console.h"
#include "ping/packet_dump.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

// Integer halving: 56 data bytes give 280 ms, and 57 give 280 as well.
uint32_t dumpSendAdvanceMs(int32_t payloadLength) { return static_cast<uint32_t>(payloadLength / 2) * 10u; }

EchoExchange::EchoExchange(IcmpSocket& socket, const PingSettings& settings)
    : socket_(socket), settings_(settings), sendBuffer_(kMaxEchoRequestLength), receiveBuffer_(kReceiveBufferLength) {}

int EchoExchange::sendEchoRequest(uint32_t destination, uint32_t sequence) {
    const bool dump = settings_.packetDump;
    const uint32_t advance = dump ? dumpSendAdvanceMs(settings_.payloadLength) : 0u;
    const uint32_t sendTime = tickMs() + advance;
    const size_t length =
        buildEchoRequest(sendBuffer_.data(), settings_.payloadLength, settings_.icmpIdentifier, sequence, sendTime);
    if (dump) {
        std::fputs("\n", stdout);
        hexDump(sendBuffer_.data(), length);
        // Leave at the send time written into the request, unless printing
        // the dump already took longer.
        const uint32_t ahead = sendTime - tickMs();
        // Unsigned arithmetic: with an advance of 280 ms and a dump taking 100 ms, ahead is 180
        // and is waited out. A dump taking 300 ms wraps ahead past 280, so nothing is waited.
        if (ahead <= advance) {
            waitMs(ahead);
        }
    }
    const int sent = socket_.sendTo(sendBuffer_.data(), length, destination);
    if (sent < 0 && !isNetworkDownError(-sent)) {
        // errno is set from the result so that fatalSocketError reports the send's own error.
        errno = -sent;
        fatalSocketError("sendto()");
    }
    return sent;
}

EchoResult EchoExchange::receiveEchoReply(uint16_t awaitedSequence, EchoReply& reply) {
    ReceivedDatagram datagram;
    const int received = socket_.receive(receiveBuffer_.data(), receiveBuffer_.size(), datagram);
    // Taken before classifying, so the work below does not count toward the round trip.
    reply.receiveTime = tickMs();
    if (received < 0) {
        if (-received == EINTR || -received == EAGAIN || -received == EWOULDBLOCK) {
            // An interrupted or empty receive is not an answer; it is reported as ignored rather
            // than as a failure.
            return EchoIgnoredShort;
        }
        errno = -received;
        fatalSocketError("recvfrom()");
    }
    reply.source = datagram.sender;
    const uint8_t* bytes = receiveBuffer_.data();
    const size_t length = static_cast<size_t>(received);
    if (!socket_.deliversIpHeader()) {
        if (settings_.packetDump) {
            hexDump(bytes, length);
        }
        if (datagram.queuedError) {
            return classifyQueuedIcmpError(datagram.error, bytes, length, settings_.icmpIdentifier,
                                           awaitedSequence);
        }
        // A negative TTL is passed on as 0.
        const uint8_t ttl = datagram.ttl < 0 ? 0 : static_cast<uint8_t>(datagram.ttl);
        return classifyIcmpMessage(bytes, length, ttl, settings_.icmpIdentifier, awaitedSequence,
                                   settings_.payloadLength, reply.fields);
    }
    if (settings_.packetDump) {
        // The datagram as its header counts it, but never past what arrived.
        const size_t totalLength = length >= 4 ? static_cast<size_t>(bytes[2] << 8 | bytes[3]) : length;
        hexDump(bytes, std::min(totalLength, length));
    }
    return classifyIpDatagram(bytes, length, settings_.icmpIdentifier, awaitedSequence, settings_.payloadLength,
                              reply.fields);
}
