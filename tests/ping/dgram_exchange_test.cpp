// The echo exchange over a socket that delivers ICMP messages without their
// IPv4 header, the TTL beside them and ICMP errors from an error queue, as
// the unprivileged datagram socket does.
#include "ping/echo_exchange.h"
#include "ping/icmp_socket_open.h"

#include "icmp_test_packets.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>

using namespace icmptest;

namespace {

// Addresses from inet_addr are in network byte order. Replies come from the target, and ICMP
// errors come from the router.
const uint32_t kTarget = inet_addr("10.0.0.9");
const uint32_t kRouter = inet_addr("10.0.0.254");
// useIdentifier returns this whatever identifier is requested, as a datagram socket picks its own.
// Requests and quoted requests must carry it.
constexpr uint16_t kKernelId = 0xBEEF;  // the socket's own identifier
constexpr uint16_t kSeq = 5;

// A scripted socket. Every receive takes the front queued entry, and waitReadable reports a full
// wait while entries remain and 0, a timeout, once they run out.
class QueueSocket final : public IcmpSocket {
public:
    struct Entry {
        Bytes bytes;
        ReceivedDatagram datagram;
        int error = 0;  // receive fails with -error
    };
    std::deque<Entry> entries;

    int sendTo(const uint8_t*, size_t length, uint32_t) override { return static_cast<int>(length); }
    int32_t waitReadable(int32_t ms) override { return entries.empty() ? 0 : ms; }
    int receive(uint8_t* buffer, size_t capacity, ReceivedDatagram& datagram) override {
        // The entry is removed before its error is checked, so an error entry is consumed exactly
        // once.
        const Entry e = entries.front();
        entries.pop_front();
        if (e.error != 0) {
            return -e.error;
        }
        // At most capacity bytes are copied, but the full length is returned, as a socket reports
        // a truncated datagram.
        std::copy(e.bytes.begin(), e.bytes.begin() + static_cast<std::ptrdiff_t>(std::min(capacity, e.bytes.size())),
                  buffer);
        datagram = e.datagram;
        return static_cast<int>(e.bytes.size());
    }
    // Returning false makes the exchange expect ICMP messages without an IPv4 header and take the
    // TTL from ReceivedDatagram.
    bool deliversIpHeader() const override { return false; }
    uint16_t useIdentifier(uint16_t) override { return kKernelId; }
    bool close() override { return true; }
};

class DatagramExchange : public ::testing::Test {
protected:
    // Stores the socket's identifier in settings so that requests and replies built by the fixture
    // match what the exchange expects.
    DatagramExchange() { settings.icmpIdentifier = socket.useIdentifier(0x1111); }

    // Send time 4242 lets the reply test check that sendTime is read back from the echoed data.
    Bytes sentRequest() { return request(settings.payloadLength, settings.icmpIdentifier, kSeq, 4242); }

    void queueReply(uint8_t ttl) {
        Bytes icmp = sentRequest();
        // Type 0 turns the request into its echo reply, with the data untouched.
        icmp[0] = 0;
        ReceivedDatagram d;
        d.sender = kTarget;
        d.ttl = ttl;
        socket.entries.push_back({icmp, d});
    }

    void queueError(QueuedIcmpError::Origin origin, uint8_t type, uint8_t code, uint16_t sequence) {
        ReceivedDatagram d;
        // Local errors have no reporting router, so their sender is left at 0.
        d.sender = origin == QueuedIcmpError::icmp ? kRouter : 0;
        d.queuedError = true;
        d.error = {origin, type, code};
        socket.entries.push_back({request(settings.payloadLength, settings.icmpIdentifier, sequence, 0), d});
    }

    PingSettings settings;
    QueueSocket socket;
    // Declared after settings and socket, so both are built before the exchange that takes them.
    EchoExchange exchange{socket, settings};
};

}  // namespace

TEST_F(DatagramExchange, ReplyWithoutIpHeaderTakesTheTtlFromTheSocket) {
    queueReply(57);
    EchoReply reply;
    EXPECT_EQ(exchange.receiveEchoReply(kSeq, reply), EchoOk);
    EXPECT_EQ(reply.source, kTarget);
    EXPECT_EQ(reply.fields.ttl, 57);
    EXPECT_EQ(reply.fields.sendTime, 4242u);
}

TEST_F(DatagramExchange, QueuedErrorsComeFromTheReportingRouter) {
    queueError(QueuedIcmpError::icmp, 3, 1, kSeq);
    queueError(QueuedIcmpError::icmp, 11, 0, kSeq);
    EchoReply reply;
    // An unreachable result carries the code, and the reported source is the router that sent the
    // error, not the target.
    EXPECT_EQ(exchange.receiveEchoReply(kSeq, reply), EchoUnreachable + 1);
    EXPECT_EQ(reply.source, kRouter);
    EXPECT_EQ(exchange.receiveEchoReply(kSeq, reply), EchoTimeExceeded);
}

// A stale error, a local error and a failed read each return a negative result, which the
// exchange's caller treats as "keep waiting".
TEST_F(DatagramExchange, WhatIsNoAnswerKeepsTheWaitGoing) {
    queueError(QueuedIcmpError::icmp, 3, 1, kSeq - 1);  // about the previous request
    queueError(QueuedIcmpError::local, 0, 0, kSeq);     // never left: lost at its timeout
    socket.entries.push_back({{}, {}, EAGAIN});         // a pending error read in place of data
    EchoReply reply;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(exchange.receiveEchoReply(kSeq, reply), 0);
    }
}

TEST(DatagramSocketTexts, HintAndInformation) {
    // The hint embeds the program's path in the setcap command.
    EXPECT_EQ(icmpPrivilegeHint("/usr/bin/nelko"),
              "Hint: run as root, or grant the raw-socket capability: sudo setcap cap_net_raw+ep /usr/bin/nelko\n"
              "Hint: or let the groups ping without privilege: "
              "sudo sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"\n");
    EXPECT_EQ(datagramSocketInformation(),
              "\nInformation: no privilege for a raw ICMP socket, pinging through an ICMP datagram socket "
              "(net.ipv4.ping_group_range)");
}
