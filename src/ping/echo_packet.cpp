/*
 * Builds echo requests and classifies what comes back, working only on byte buffers.
 * buildEchoRequest writes the fields with little-endian helpers and two checksums, and the
 * classifiers read them back with the same helpers. classifyIpDatagram strips the IPv4 header and
 * hands the rest to classifyIcmpMessage, which sends non-replies to classifyIcmpError.
 * classifyIcmpError and classifyQueuedIcmpError share errorAboutRequest to match the quoted
 * request.
 */
#include "ping/echo_packet.h"

namespace {

constexpr uint8_t kPayloadPattern[56] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,  //
    0xFF, 0x00, 0xFF, 0x00, 0xAA, 0x55, 0xAA, 0x55,  //
    0xFE, 0x01, 0xFE, 0x02, 0xFD, 0x0F, 0xF0, 0x00,  //
    0x55, 0x55, 0xAA, 0xAA, 0xFF, 0xFF, 0x00, 0x00,  //
    0x55, 0x55, 0x55, 0x55, 0xAA, 0xAA, 0xAA, 0xAA,  //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

constexpr size_t kIpv4MinHeader = 20;
constexpr size_t kIcmpHeader = 8;

// Low byte first, matching how the request's fields are written, whatever the host's byte order.
uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void write16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void write32(uint8_t* p, uint32_t v) {
    write16(p, v);
    write16(p + 2, v >> 16);
}

bool isExaminedError(uint8_t type) {
    return type == kIcmpUnreachable || type == 4 || type == 5 || type == 11 || type == 12;
}

// The result of an examined error of this type and code whose quoted ICMP
// header (at least 8 bytes) is our request with the awaited sequence, else 0.
EchoResult errorAboutRequest(uint8_t type, uint8_t code, const uint8_t* quotedIcmp, uint16_t identifier,
                             uint16_t awaitedSequence) {
    if (!isExaminedError(type) || quotedIcmp[0] != kIcmpEchoRequest || read16(quotedIcmp + 4) != identifier ||
        read16(quotedIcmp + 6) != awaitedSequence) {
        return 0;
    }
    // Unreachable keeps its code, so code 1 gives EchoUnreachable + 1; other types give only the
    // type, so type 11 gives 2816.
    return type == kIcmpUnreachable ? EchoUnreachable + code : type * 256;
}

}  // namespace

uint16_t internetChecksum(const uint8_t* bytes, size_t count) {
    // At most 65510 bytes are summed, so 32 bits and two folds suffice.
    uint32_t sum = 0;
    size_t i = 0;
    // Pairs bytes i and i+1 into one little-endian word; an odd last byte is added alone as a low
    // byte.
    for (; i + 1 < count; i += 2) {
        sum += read16(bytes + i);
    }
    if (i < count) {
        sum += bytes[i];
    }
    // Two folds carry the high half back in: a sum of 0x1FFFE folds to 0xFFFF, whose complement is
    // 0.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<uint16_t>(~sum);
}

uint8_t payloadByte(size_t k) {
    // Past the 56-byte table the byte is k + 32 cut to 8 bits: k = 56 gives 88, and k = 224 gives
    // 0.
    return k < sizeof kPayloadPattern ? kPayloadPattern[k] : static_cast<uint8_t>(k + 32);
}

size_t buildEchoRequest(uint8_t* buffer, int32_t payloadLength, uint16_t identifier,
                        uint32_t sequence, uint32_t sendTime) {
    const size_t l = static_cast<size_t>(payloadLength);
    buffer[0] = kIcmpEchoRequest;
    buffer[1] = 0;
    // The checksum field must be zero while the whole message is summed at the end.
    write16(buffer + 2, 0);
    write16(buffer + 4, identifier);
    write16(buffer + 6, sequence & 0xFFFF);
    write32(buffer + 10, sendTime);
    // The payload length counts the 4-byte send time, so l - 4 pattern bytes follow it: 56 gives
    // 52, and 4 gives none.
    for (size_t k = 0; k + 4 < l; ++k) {
        buffer[14 + k] = payloadByte(k);
    }
    // The data checksum covers the send time and pattern, and it must be written before the ICMP
    // checksum, which covers it in turn. With l = 56 the request has 66 bytes.
    write16(buffer + 8, internetChecksum(buffer + 10, l));
    write16(buffer + 2, internetChecksum(buffer, l + kEchoHeaderLength));
    return l + kEchoHeaderLength;
}

EchoResult classifyIcmpError(const uint8_t* icmp, size_t length, uint16_t identifier,
                             uint16_t awaitedSequence) {
    const uint8_t type = icmp[0];
    // Needs at least 36 bytes: the error's own 8-byte header, a 20-byte IPv4 header and the quoted
    // 8-byte ICMP header.
    if (!isExaminedError(type) || length < kIcmpHeader + kIpv4MinHeader + kIcmpHeader) {
        return 0;
    }
    // The quoted request is read where it stands behind a plain 20-byte IPv4
    // header, as our requests are sent; a quote whose header carries options
    // does not match there and is left alone.
    return errorAboutRequest(type, icmp[1], icmp + kIcmpHeader + kIpv4MinHeader, identifier, awaitedSequence);
}

EchoResult classifyQueuedIcmpError(const QueuedIcmpError& error, const uint8_t* quoted, size_t length,
                                   uint16_t identifier, uint16_t awaitedSequence) {
    // Local errors, and quotes shorter than an ICMP header, are never matched.
    if (error.origin != QueuedIcmpError::icmp || length < kIcmpHeader) {
        return EchoIgnoredIcmp;
    }
    const EchoResult result = errorAboutRequest(error.type, error.code, quoted, identifier, awaitedSequence);
    return result != 0 ? result : EchoIgnoredIcmp;
}

EchoResult classifyIcmpMessage(const uint8_t* icmp, size_t length, uint8_t ttl,
                               uint16_t identifier, uint16_t awaitedSequence,
                               int32_t payloadLength, EchoFields& fields) {
    if (length < kIcmpHeader) {
        return EchoIgnoredShort;
    }
    if (icmp[0] != kIcmpEchoReply) {
        const EchoResult error = classifyIcmpError(icmp, length, identifier, awaitedSequence);
        return error != 0 ? error : EchoIgnoredIcmp;
    }
    const size_t l = static_cast<size_t>(payloadLength);
    // A reply too short to carry our data cannot be the awaited one.
    if (read16(icmp + 4) != identifier || read16(icmp + 6) != awaitedSequence ||
        length < kEchoHeaderLength + l) {
        return EchoIgnoredForeign;
    }
    // The fields are handed over even when the data checksum below fails, so a corrupted reply
    // still carries its TTL and send time.
    fields.ttl = ttl;
    fields.sendTime = read32(icmp + 10);
    // Only the data checksum is checked, over the l bytes from offset 10; the reply's ICMP
    // checksum is not.
    return internetChecksum(icmp + 10, l) == read16(icmp + 8) ? EchoOk : EchoCorrupted;
}

EchoResult classifyIpDatagram(const uint8_t* datagram, size_t length, uint16_t identifier,
                              uint16_t awaitedSequence, int32_t payloadLength,
                              EchoFields& fields) {
    if (length < kIpv4MinHeader) {
        return EchoIgnoredShort;
    }
    // The header length counts 32-bit words: 0x45 gives 20 bytes and 0x46 gives 24; anything below
    // 20 is malformed.
    const size_t header = static_cast<size_t>(datagram[0] & 0x0F) * 4;
    if (header < kIpv4MinHeader || length < header + kIcmpHeader) {
        return EchoIgnoredShort;
    }
    // The TTL is byte 8 of the IPv4 header.
    return classifyIcmpMessage(datagram + header, length - header, datagram[8], identifier,
                               awaitedSequence, payloadLength, fields);
}
