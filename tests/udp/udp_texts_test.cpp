#include "udp/udp_texts.h"

#include <gtest/gtest.h>

TEST(UdpTexts, ReportsKeepTheirExactForm) {
    EXPECT_EQ("\nUDP data size 32 bytes: ", dataSizeText(32));
    EXPECT_EQ("\nTransfer time:1000ms  ", transferTimeText(1000));
    EXPECT_EQ("\nWarning: UDP datagram from 127.0.0.2 port 4000 ignored: only 127.0.0.1 takes part in this test.",
              foreignSenderText("127.0.0.2", 4000, "127.0.0.1"));
}

TEST(UdpTexts, PortErrorNamesThePortAndTheValidRange) {
    const std::string text = portRangeErrorText(65535);
    EXPECT_EQ(0u, text.rfind("\nError: UDP port 65535 ", 0)) << text;
    EXPECT_NE(std::string::npos, text.find("from 1 to 65534")) << text;
    EXPECT_EQ('\n', text.back());
}

TEST(UnitChoice, KilobytesFromOneHundredKilobytesPerNominalSecond) {
    EXPECT_EQ(102, kilobyteThreshold(1, 1000));
    EXPECT_EQ(1, kilobyteThreshold(1, 65500));
    EXPECT_EQ(3200, kilobyteThreshold(1, 32));
    // Beyond 20 971 s the product leaves 32 bits.
    EXPECT_EQ(100000LL * 102400 / 4, kilobyteThreshold(100000, 4));
}

TEST(RateText, UnitAndFigureFromEchoesAndElapsedUnits) {
    const struct {
        int32_t length, echoes, units, loopSec;
        const char* expected;
    } cases[] = {
        {1000, 102, 1024, 1, "  100 KByte/s"},    // at the threshold: 102 000 B / 1024 units
        {1000, 101, 1024, 1, "  101000 Byte/s"},  // just below it
        {1000, 101, 2048, 1, "  50500 Byte/s"},   // the measured time counts, not the nominal one
        {32, 0, 1023, 1, "  0 Byte/s"},           // no echoes at all
        {1000, 5000, 5120, 5, "  977 KByte/s"},   // 5 000 000 B in 5 s
        {1000, 3, 0, 1, "  3072000 Byte/s"},      // a loop shorter than one unit counts as one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, rateText(c.length, c.echoes, c.units, c.loopSec))
            << c.length << " " << c.echoes << " " << c.units << " " << c.loopSec;
    }
}
