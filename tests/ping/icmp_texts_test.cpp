/*
 * Tests the texts printed for ping results: the name tables by ICMP type and unreachable code, the
 * exact timeout, error and reply lines, which line the output settings let through, and the hex
 * dump of a packet. Each function returns its text as a string, so the tests compare it exactly,
 * including padding and line ends.
 */
#include "ping/icmp_names.h"
#include "ping/packet_dump.h"
#include "ping/result_lines.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

const uint32_t kTarget = inet_addr("10.1.1.9");
const uint32_t kRouter = inet_addr("192.168.100.254");

}  // namespace

TEST(IcmpNames, TablesByTypeAndCode) {
    EXPECT_STREQ(icmpTypeName(0), "ICMP Echo Reply");
    // Types within the table but without a name give an empty string, and types past the table
    // give nullptr.
    EXPECT_STREQ(icmpTypeName(1), "");
    EXPECT_STREQ(icmpTypeName(11), "ICMP Time Exceeded");
    EXPECT_STREQ(icmpTypeName(18), "ICMP Mask Reply");
    EXPECT_EQ(icmpTypeName(19), nullptr);
    EXPECT_STREQ(unreachableCodeName(0), "ICMP Network Unreachable");
    EXPECT_STREQ(unreachableCodeName(13), "ICMP Unreachable (Communication Administratively Prohibited)");
    EXPECT_STREQ(unreachableCodeName(15), "ICMP Unreachable (Precedence cutoff in effect)");
    EXPECT_EQ(unreachableCodeName(16), nullptr);
}

TEST(ResultLines, ExactTexts) {
    struct Case {
        std::string actual, expected;
    };
    const Case cases[] = {
        {timeoutLineText(kTarget, "", false), "\nTimeout of request (timeout) 10.1.1.9       "},
        {timeoutLineText(kTarget, " (gw)", true), "\nTimeout of request (timeout) 10.1.1.9        (gw)\n"},
        {icmpErrorLineText(0x301, kRouter, ""), "\nReply from 192.168.100.254: ICMP Host Unreachable"},
        {icmpErrorLineText(0x30D, kTarget, " (gw)"),
         "\nReply from 10.1.1.9        (gw): ICMP Unreachable (Communication Administratively Prohibited)"},
        {icmpErrorLineText(0x314, kTarget, ""), "\nReply from 10.1.1.9       : ICMP unreachable, code 20"},
        {icmpErrorLineText(0xB00, kRouter, ""), "\nReply from 192.168.100.254: ICMP Time Exceeded"},
        {icmpErrorLineText(0x1400, kRouter, ""), "\nReply from 192.168.100.254: unknown code 20"},
        {replyLineText(inet_addr("127.0.0.1"), 32, 0, 64, "", false),
         "\nReply from 127.0.0.1      : bytes=   32 time=  0ms TTL= 64"},
        {replyLineText(kTarget, 65500, 22000, 255, " (gw)", true),
         "\nReply from 10.1.1.9       : bytes=65500 time=22000ms TTL=255 (gw) corrupted!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

// With no options every line shows. -s or -q alone shows nothing, -U keeps the timeout and error
// lines only, -s with -U keeps just the timeout line, and all three show nothing.
TEST(ResultLines, WhichLineTheOutputOptionsLetThrough) {
    // t: timeout line, e: error line, r: reply line, -: nothing.
    struct Case {
        bool s, q, u;
        const char* shown;  // for timeout, error, reply, corrupted reply
    };
    const Case cases[] = {
        {false, false, false, "terr"}, {true, false, false, "----"}, {false, true, false, "----"},
        {false, false, true, "te--"},  {true, false, true, "t---"},  {true, true, true, "----"},
    };
    const EchoResult results[] = {EchoTimeout, 0x301, EchoOk, EchoCorrupted};
    for (const Case& c : cases) {
        PingSettings settings;
        settings.statisticsOnly = c.s;
        settings.quiet = c.q;
        settings.onlyUnreachable = c.u;
        std::string shown;
        for (EchoResult r : results) {
            PingOutcome outcome;
            outcome.result = r;
            outcome.destination = kTarget;
            outcome.source = kRouter;
            const std::string line = resultLineText(outcome, settings);
            shown += line.empty() ? '-' : line.find("Timeout") != std::string::npos ? 't'
                                      : line.find("ICMP") != std::string::npos   ? 'e'
                                                                                 : 'r';
        }
        EXPECT_EQ(shown, c.shown) << "-s " << c.s << " -q " << c.q << " -U " << c.u;
    }
}

TEST(HexDump, EightBytesToALineWithOffsets) {
    const uint8_t bytes[10] = {0x45, 0x00, 0x00, 0x2a, 0xab, 0xcd, 0x40, 0x00, 0x40, 0x01};
    // Eight bytes to a line, each line led by its offset in hex and each byte followed by a space;
    // the dump ends with a line end, and an empty dump is only that line end.
    EXPECT_EQ(hexDumpText(bytes, 10),
              "\n0x0000: 0x45 0x00 0x00 0x2a 0xab 0xcd 0x40 0x00 "
              "\n0x0008: 0x40 0x01 \n");
    EXPECT_EQ(hexDumpText(bytes, 0), "\n");
    std::vector<uint8_t> large(65535, 0xff);
    const std::string text = hexDumpText(large.data(), large.size());
    // 65535 bytes end with a line of 7 bytes at offset 0xfff8.
    EXPECT_NE(text.find("\n0xfff8: 0xff 0xff 0xff 0xff 0xff 0xff 0xff \n"), std::string::npos);
}
