#pragma once
// The echo request of this system and the classification of what comes
// back: pure functions over byte buffers, so that every packet case can be
// checked without a socket.
//
// Request layout (l = payload length, 4..65500; l + 10 bytes in all):
//   0 type 8 | 1 code 0 | 2-3 checksum | 4-5 identifier | 6-7 sequence |
//   8-9 data checksum | 10-13 send time | 14.. payload pattern
// Identifier, sequence and send time are written low byte first: the peer
// echoes the data untouched and only this system reads it back.
#include "ping/echo_result.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t kMaxPayloadLength = 65500;
constexpr size_t kEchoHeaderLength = 10;  // ICMP header and data checksum
constexpr size_t kMaxEchoRequestLength = kMaxPayloadLength + kEchoHeaderLength;
// Larger than any IPv4 datagram.
constexpr size_t kReceiveBufferLength = 65776;

constexpr uint8_t kIcmpEchoReply = 0;
constexpr uint8_t kIcmpUnreachable = 3;
constexpr uint8_t kIcmpEchoRequest = 8;

// RFC 1071 checksum, little-endian word sums; write the result low byte first.
uint16_t internetChecksum(const uint8_t* bytes, size_t count);

// Payload byte k (counted from 0 after the send time).
uint8_t payloadByte(size_t k);

// Writes the whole request into buffer (at least payloadLength + 10 bytes)
// and returns its length.
size_t buildEchoRequest(uint8_t* buffer, int32_t payloadLength, uint16_t identifier,
                        uint32_t sequence, uint32_t sendTime);

// What an awaited echo reply hands to the caller.
struct EchoFields {
    uint8_t ttl = 0;
    uint32_t sendTime = 0;
};

// An ICMP error message (type 3, 4, 5, 11 or 12) that quotes our request with
// the awaited sequence: EchoUnreachable + code or type * 256. 0 for anything
// else, including messages too short to quote an ICMP header.
EchoResult classifyIcmpError(const uint8_t* icmp, size_t length, uint16_t identifier,
                             uint16_t awaitedSequence);

// One ICMP message as received (without IPv4 header), with the TTL of the
// datagram that carried it. Never returns EchoTimeout.
EchoResult classifyIcmpMessage(const uint8_t* icmp, size_t length, uint8_t ttl,
                               uint16_t identifier, uint16_t awaitedSequence,
                               int32_t payloadLength, EchoFields& fields);

// An entry of an ICMP datagram socket's error queue: the kernel has matched
// the ICMP error to the socket and hands over its type and code, and as data
// the request it quotes, from the quoted ICMP header on.
struct QueuedIcmpError {
    enum Origin : uint8_t { icmp, local, other };
    Origin origin = other;
    uint8_t type = 0;
    uint8_t code = 0;
};

// The queued error as the raw path would classify the ICMP error itself:
// EchoUnreachable + code or type * 256 when it quotes our request with the
// awaited sequence. Anything else, among it local errors (the request never
// left; it ends lost at its timeout like a send refused because the network
// is down), is EchoIgnoredIcmp: not an answer, the wait goes on.
EchoResult classifyQueuedIcmpError(const QueuedIcmpError& error, const uint8_t* quoted, size_t length,
                                   uint16_t identifier, uint16_t awaitedSequence);

// One IPv4 datagram as a raw socket delivers it (header first). Reads only
// the length bytes that arrived: anything too short for a field is ignored.
EchoResult classifyIpDatagram(const uint8_t* datagram, size_t length, uint16_t identifier,
                              uint16_t awaitedSequence, int32_t payloadLength,
                              EchoFields& fields);
