/*
 * Checks peakText: below 10000 ms it shows seconds, a colon and three-digit milliseconds; from
 * then on it shows whole seconds with the rest dropped (12999 gives "12"), up to the largest
 * uint32.
 */
#include "display/peak_text.h"

#include <gtest/gtest.h>

namespace {

struct PeakTextCase {
    uint32_t ms;
    const char* text;
};

TEST(PeakText, MillisecondsBelowTenSecondsWholeSecondsAbove) {
    const PeakTextCase cases[] = {
        {0, "0:000"},         {56, "0:056"},          {1234, "1:234"},       {9999, "9:999"},
        {10000, "10"},        {12999, "12"},          {100000, "100"},       {999999, "999"},
        {1000000, "1000"},    {1500000, "1500"},      {4294967295u, "4294967"},
    };
    for (const PeakTextCase& c : cases) {
        EXPECT_EQ(peakText(c.ms).toStdString(), c.text) << c.ms << " ms";
    }
}

}  // namespace
