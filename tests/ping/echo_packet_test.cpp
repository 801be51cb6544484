/*
 * Tests ICMP echo packets: the Internet checksum, the request layout and payload pattern, and how
 * received datagrams are classified. classifyIpDatagram takes datagrams that start with the IPv4
 * header, while classifyIcmpMessage and classifyIcmpError take the ICMP part alone. Requests and
 * answers are built with the icmptest helpers, and each one is copied to exactly its given length
 * before it is classified. Error results pair type and code, as icmpError(3, 13) gives 0x30D.
 */
#include "ping/echo_packet.h"

#include "icmp_test_packets.h"

#include <gtest/gtest.h>

using namespace icmptest;

namespace {

constexpr uint16_t kId = 0x1234;
constexpr uint16_t kSeq = 7;
constexpr int32_t kLength = 32;
constexpr uint32_t kSendTime = 0x01020304;

// Reads two bytes with the low byte first, the order in which these tests expect the identifier
// and sequence to be stored.
uint16_t read16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Classifies exactly the bytes given: a read past them is a read past the
// end of this heap buffer, which the sanitizer build reports.
EchoResult classify(const Bytes& datagram, size_t length, EchoFields& fields, int32_t payloadLength = kLength) {
    // The copy has exactly length bytes, so a read past it overruns the heap allocation.
    Bytes exact(datagram.begin(), datagram.begin() + static_cast<std::ptrdiff_t>(length));
    return classifyIpDatagram(exact.data(), exact.size(), kId, kSeq, payloadLength, fields);
}

EchoResult classify(const Bytes& datagram) {
    EchoFields fields;
    return classify(datagram, datagram.size(), fields);
}

}  // namespace

TEST(InternetChecksum, MatchesRfc1071ExampleWrittenLowByteFirst) {
    const uint8_t even[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    const uint16_t sum = internetChecksum(even, sizeof even);
    // The one's-complement sum is 0xddf2, so 22 0d goes on the wire.
    EXPECT_EQ(sum & 0xFF, 0x22);
    EXPECT_EQ(sum >> 8, 0x0d);
    // An odd last byte counts as a word whose high-order byte is 0.
    const uint8_t odd[] = {0x00, 0x01, 0xf2};
    const uint8_t padded[] = {0x00, 0x01, 0xf2, 0x00};
    EXPECT_EQ(internetChecksum(odd, 3), internetChecksum(padded, 4));
    // An empty buffer sums to 0, so its complement is 0xFFFF.
    EXPECT_EQ(internetChecksum(odd, 0), 0xFFFF);
}

TEST(EchoRequest, LayoutForEveryLengthClass) {
    // Covers the smallest payload (4 bytes, the send time alone), lengths just below and above 32,
    // and the largest payload.
    for (int32_t l : {4, 32, 33, 100, 65500}) {
        SCOPED_TRACE(l);
        const Bytes r = request(l, kId, 0x12345, kSendTime);
        // Offsets 0 to 7 hold the ICMP header and 8 to 9 a second checksum over the data. The send
        // time sits at 10 to 13 and the pattern from 14, so a request is payload + 10 bytes.
        ASSERT_EQ(r.size(), static_cast<size_t>(l) + 10);
        EXPECT_EQ(r[0], 8);
        EXPECT_EQ(r[1], 0);
        EXPECT_EQ(read16(r, 4), kId);
        EXPECT_EQ(read16(r, 6), 0x2345);  // the low 16 bits of the sequence
        EXPECT_EQ(r[10] | r[11] << 8 | r[12] << 16 | static_cast<uint32_t>(r[13]) << 24, kSendTime);
        // Both checksums are right: the message, and offsets 8.. alone, sum to 0xFFFF.
        EXPECT_EQ(internetChecksum(r.data(), r.size()), 0);
        EXPECT_EQ(internetChecksum(r.data() + 8, r.size() - 8), 0);
        // The pattern fills the payload after the 4-byte send time, so it is l - 4 bytes long.
        for (size_t k = 0; k + 4 < static_cast<size_t>(l); ++k) {
            ASSERT_EQ(r[14 + k], payloadByte(k)) << k;
        }
    }
}

TEST(EchoRequest, PayloadPatternThenCountingBytes) {
    // A 32-byte payload leaves 28 pattern bytes after the send time.
    const Bytes r = request(32, kId, 1, 0);
    const Bytes first28 = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xAA, 0x55,
                           0xAA, 0x55, 0xFE, 0x01, 0xFE, 0x02, 0xFD, 0x0F, 0xF0, 0x00, 0x55, 0x55, 0xAA, 0xAA};
    EXPECT_EQ(Bytes(r.begin() + 14, r.end()), first28);
    EXPECT_EQ(payloadByte(55), 0xFF);
    EXPECT_EQ(payloadByte(56), 0x58);
    EXPECT_EQ(payloadByte(223), 0xFF);
    EXPECT_EQ(payloadByte(224), 0x00);
}

TEST(ClassifyDatagram, TableOfRealPackets) {
    const Bytes own = request(kLength, kId, kSeq, kSendTime);
    Bytes corruptData = echoReply(own);
    // Flips one payload bit past the 20-byte IPv4 header, which only the data checksum catches.
    corruptData[20 + 30] ^= 0x01;
    Bytes otherRequest = own;
    // Changes the sequence's low byte, which stands for a request earlier than the one awaited.
    otherRequest[6] = kSeq - 1;
    Bytes otherIdRequest = own;
    otherIdRequest[4] ^= 0xFF;
    Bytes timestamp = {13, 0, 0, 0, 0x34, 0x12, kSeq, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes ownReply = echoReply(own);
    const Bytes ownReplyIcmp(ownReply.begin() + 20, ownReply.end());
    Bytes badIhl = echoReply(own);
    // 0x44 is version 4 with a header length of 4 words, only 16 bytes, below the 20-byte minimum.
    badIhl[0] = 0x44;

    struct Case {
        const char* name;
        Bytes datagram;
        EchoResult expected;
    };
    const Case cases[] = {
        {"own reply", ownReply, EchoOk},
        {"own reply, IPv4 options", withIpHeader(ownReplyIcmp, 64, inet_addr("10.9.9.9"), 40), EchoOk},
        {"corrupted data", corruptData, EchoCorrupted},
        {"late reply to the previous sequence", echoReply(otherRequest), EchoIgnoredForeign},
        {"reply to another process", echoReply(otherIdRequest), EchoIgnoredForeign},
        {"our own request looped back", withIpHeader(own), EchoIgnoredIcmp},
        {"timestamp request", withIpHeader(timestamp), EchoIgnoredIcmp},
        {"network unreachable", icmpError(3, 0, own), EchoUnreachable + 0},
        {"host unreachable", icmpError(3, 1, own), EchoUnreachable + 1},
        {"administratively prohibited", icmpError(3, 13, own), 0x30D},
        {"unreachable code 20", icmpError(3, 20, own), 0x314},
        {"source quench", icmpError(4, 0, own), EchoSourceQuench},
        {"redirect", icmpError(5, 1, own), EchoRedirect},
        {"time exceeded", icmpError(11, 0, own), EchoTimeExceeded},
        {"parameter problem", icmpError(12, 0, own), EchoParameterProblem},
        {"quoted header with options", icmpError(11, 0, own, inet_addr("10.0.0.254"), 8), EchoIgnoredIcmp},
        {"error about the previous sequence", icmpError(11, 0, otherRequest), EchoIgnoredIcmp},
        {"error about someone else's request", icmpError(3, 1, otherIdRequest), EchoIgnoredIcmp},
        {"error about a reply", icmpError(3, 1, ownReplyIcmp), EchoIgnoredIcmp},
        {"unexamined type quoting our request", icmpError(13, 0, own), EchoIgnoredIcmp},
        {"header length below 20", badIhl, EchoIgnoredShort},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classify(c.datagram), c.expected) << c.name;
    }
}

TEST(ClassifyDatagram, RepliesHandOutTtlAndSendTimeEvenWhenCorrupted) {
    const Bytes own = request(kLength, kId, kSeq, kSendTime);
    EchoFields fields;
    // TTL 117 in the IPv4 header is what classification must report.
    Bytes reply = echoReply(own, 117);
    EXPECT_EQ(classify(reply, reply.size(), fields), EchoOk);
    EXPECT_EQ(fields.ttl, 117);
    EXPECT_EQ(fields.sendTime, kSendTime);

    // Offset 12 is the send time's third byte, so flipping 0x40 there turns the value into
    // kSendTime ^ 0x00400000.
    reply[20 + 12] ^= 0x40;  // a garbled send time breaks the data checksum
    fields = {};
    EXPECT_EQ(classify(reply, reply.size(), fields), EchoCorrupted);
    EXPECT_EQ(fields.ttl, 117);
    EXPECT_EQ(fields.sendTime, kSendTime ^ 0x00400000u);
}

TEST(ClassifyDatagram, TruncatedDatagramsAreNeverTakenForAnswers) {
    const Bytes own = request(kLength, kId, kSeq, kSendTime);
    const Bytes reply = echoReply(own);
    const Bytes error = icmpError(11, 0, own);
    // No prefix of a reply or an error is ever taken as an answer. Below 28 bytes (an IPv4 header
    // plus an ICMP header) the datagram is too short, and a longer prefix fails the checks.
    // sendTime stays 0, so nothing is read from incomplete data.
    for (size_t length = 0; length < reply.size(); ++length) {
        EchoFields fields;
        const EchoResult r = classify(reply, length, fields);
        EXPECT_EQ(r, length < 28 ? EchoIgnoredShort : EchoIgnoredForeign) << length;
        EXPECT_EQ(fields.sendTime, 0u) << length;
    }
    for (size_t length = 0; length < error.size(); ++length) {
        EchoFields fields;
        EXPECT_EQ(classify(error, length, fields), length < 28 ? EchoIgnoredShort : EchoIgnoredIcmp) << length;
    }
    // A reply longer than ours (another payload length) is checked over our length only.
    EchoFields fields;
    EXPECT_EQ(classify(echoReply(request(100, kId, kSeq, 5)), 130, fields, 4), EchoCorrupted);
}

TEST(ClassifyDatagram, LargestAndSmallestPayloads) {
    // The smallest and the largest payload are both accepted and their send time is recovered.
    for (int32_t l : {4, 65500}) {
        const Bytes reply = echoReply(request(l, kId, kSeq, kSendTime));
        EchoFields fields;
        EXPECT_EQ(classify(reply, reply.size(), fields, l), EchoOk) << l;
        EXPECT_EQ(fields.sendTime, kSendTime);
    }
}

TEST(ClassifyIcmpMessage, WorksWithoutIpv4HeaderGivenTheTtl) {
    const Bytes own = request(kLength, kId, kSeq, kSendTime);
    Bytes icmp = own;
    icmp[0] = 0;
    EchoFields fields;
    // Without an IPv4 header the TTL is passed in and handed back unchanged, and fewer than 8
    // bytes count as too short.
    EXPECT_EQ(classifyIcmpMessage(icmp.data(), icmp.size(), 55, kId, kSeq, kLength, fields), EchoOk);
    EXPECT_EQ(fields.ttl, 55);
    EXPECT_EQ(classifyIcmpMessage(icmp.data(), 7, 55, kId, kSeq, kLength, fields), EchoIgnoredShort);
    const Bytes error = icmpError(3, 3, own);
    EXPECT_EQ(classifyIcmpError(error.data() + 20, error.size() - 20, kId, kSeq), EchoUnreachable + 3);
    // 35 bytes are the error header, the quoted IPv4 header and only 7 of the 8 quoted request
    // bytes, so the result is 0 instead of an error result.
    EXPECT_EQ(classifyIcmpError(error.data() + 20, 35, kId, kSeq), 0);
}
