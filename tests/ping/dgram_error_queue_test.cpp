// ICMP errors as the datagram socket's error queue hands them over (type and
// code from the kernel, the quoted request as data) mean what the same error
// means on the raw path.
#include "ping/echo_packet.h"

#include "icmp_test_packets.h"

#include <gtest/gtest.h>

using namespace icmptest;

namespace {

constexpr uint16_t kId = 0x4321;
constexpr uint16_t kSeq = 300;

struct Case {
    const char* name;
    QueuedIcmpError::Origin origin;
    uint8_t type, code;
    uint16_t quotedId, quotedSeq;
    size_t quotedLength;  // bytes of the request the kernel hands over
    EchoResult expected;
};

const Case kCases[] = {
    {"net unreachable", QueuedIcmpError::icmp, 3, 0, kId, kSeq, 8, EchoUnreachable + 0},
    {"host unreachable", QueuedIcmpError::icmp, 3, 1, kId, kSeq, 42, EchoUnreachable + 1},
    {"administratively prohibited", QueuedIcmpError::icmp, 3, 13, kId, kSeq, 42, 0x30D},
    {"unreachable code without a name", QueuedIcmpError::icmp, 3, 20, kId, kSeq, 8, 0x314},
    {"source quench", QueuedIcmpError::icmp, 4, 0, kId, kSeq, 8, EchoSourceQuench},
    {"redirect", QueuedIcmpError::icmp, 5, 1, kId, kSeq, 8, EchoRedirect},
    {"time exceeded", QueuedIcmpError::icmp, 11, 0, kId, kSeq, 8, EchoTimeExceeded},
    {"parameter problem", QueuedIcmpError::icmp, 12, 0, kId, kSeq, 8, EchoParameterProblem},
    {"about the previous request", QueuedIcmpError::icmp, 3, 1, kId, kSeq - 1, 8, EchoIgnoredIcmp},
    {"about another identifier", QueuedIcmpError::icmp, 11, 0, kId + 1, kSeq, 8, EchoIgnoredIcmp},
    {"a type that is no examined error", QueuedIcmpError::icmp, 9, 0, kId, kSeq, 8, EchoIgnoredIcmp},
    {"quote too short for the sequence", QueuedIcmpError::icmp, 3, 1, kId, kSeq, 7, EchoIgnoredIcmp},
    // The request never left: lost at its timeout, as when the send is refused.
    {"local error", QueuedIcmpError::local, 0, 0, kId, kSeq, 42, EchoIgnoredIcmp},
    {"local error with an error's type", QueuedIcmpError::local, 3, 1, kId, kSeq, 42, EchoIgnoredIcmp},
    {"other origin", QueuedIcmpError::other, 3, 1, kId, kSeq, 42, EchoIgnoredIcmp},
};

}  // namespace

TEST(QueuedIcmpError, ClassifiedByTypeCodeAndQuotedRequest) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Bytes quoted = request(32, c.quotedId, c.quotedSeq, 0);
        // Exactly the bytes handed over: a read past them is a sanitizer error.
        const Bytes handed(quoted.begin(), quoted.begin() + static_cast<std::ptrdiff_t>(c.quotedLength));
        QueuedIcmpError error;
        error.origin = c.origin;
        error.type = c.type;
        error.code = c.code;
        EXPECT_EQ(classifyQueuedIcmpError(error, handed.data(), handed.size(), kId, kSeq), c.expected);
    }
}

TEST(QueuedIcmpError, SameResultAsTheRawPathForTheSameError) {
    for (const Case& c : kCases) {
        if (c.origin != QueuedIcmpError::icmp || c.quotedLength < 8) {
            continue;  // errors that only the error queue knows
        }
        SCOPED_TRACE(c.name);
        const Bytes req = request(32, c.quotedId, c.quotedSeq, 0);
        const Bytes raw = icmpError(c.type, c.code, req);
        EchoFields fields;
        const EchoResult rawResult = classifyIpDatagram(raw.data(), raw.size(), kId, kSeq, 32, fields);
        QueuedIcmpError error{QueuedIcmpError::icmp, c.type, c.code};
        EXPECT_EQ(classifyQueuedIcmpError(error, req.data(), 8, kId, kSeq), rawResult);
    }
}
