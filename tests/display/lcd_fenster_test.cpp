/*
 * Tests LCDFenster, a window whose central seven-segment display shows a peak value with a hold.
 * The fixture keeps one offscreen application alive for the whole suite, and it must exist before
 * any widget is built. play drives each scenario by hand: it offers values, and it calls the
 * window's checkDisplayVal and setTriggerVal slots by name in place of the timers. After each
 * refresh it compares the rendering with the expected text through lcdShows. The last test instead
 * uses the real timers with a short hold.
 */
#include "display/lcd_fenster.h"

#include "lcd_probe.h"
#include "offscreen_app.h"

#include <QIcon>
#include <QTest>

#include <gtest/gtest.h>
#include <variant>
#include <vector>

namespace {

class LCDFensterTest : public testing::Test {
protected:
    // Widgets need a live application; creating it once per suite avoids a new one per test.
    static void SetUpTestSuite() { OffscreenApp::start(); }
    static void TearDownTestSuite() { OffscreenApp::stop(); }
};

// Steps of a peak-hold scenario. The refresh and the end of the hold are
// driven by hand, so the hold time never has to pass in real time.
struct Offer {
    uint32_t ms;
};
struct Refresh {
    const char* shows;
};
struct HoldEnds {};
using Step = std::variant<Offer, Refresh, HoldEnds>;

void play(LCDFenster& window, const std::vector<Step>& steps) {
    int index = 0;
    for (const Step& step : steps) {
        // Steps are counted from 1 for the failure messages.
        ++index;
        if (auto offer = std::get_if<Offer>(&step)) {
            window.offerValue(offer->ms);
        } else if (auto refresh = std::get_if<Refresh>(&step)) {
            // Invoking by name reaches the slot directly, and DirectConnection runs it at once in
            // this thread, so the check right after sees its effect.
            QMetaObject::invokeMethod(&window, "checkDisplayVal", Qt::DirectConnection);
            EXPECT_TRUE(lcdShows(lcdOf(window), refresh->shows)) << "step " << index << " should show " << refresh->shows;
        } else {
            QMetaObject::invokeMethod(&window, "setTriggerVal", Qt::DirectConnection);
        }
    }
}

TEST_F(LCDFensterTest, StartsWithFiveFilledDigitsShowingZero) {
    LCDFenster window;
    EXPECT_STREQ(window.metaObject()->className(), "LCDFenster");
    QLCDNumber& lcd = lcdOf(window);
    EXPECT_EQ(lcd.segmentStyle(), QLCDNumber::Filled);
    EXPECT_EQ(lcd.digitCount(), 5);
    EXPECT_TRUE(lcdShows(lcd, "0:000"));
    // A negative check shows that the probe really tells texts apart.
    EXPECT_FALSE(lcdShows(lcd, "0:001"));  // the probe does tell texts apart
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_EQ(window.windowIcon().pixmap(16, 16).size(), QSize(16, 16));
}

TEST_F(LCDFensterTest, HoldsANewMaximumUntilTheHoldEnds) {
    LCDFenster window;
    // 500 is held, so 300 stays hidden over two refreshes; once the hold ends, the next 300 shows.
    play(window, {Offer{500}, Refresh{"0:500"}, Offer{300}, Refresh{"0:500"}, Refresh{"0:500"}, HoldEnds{},
                  Offer{300}, Refresh{"0:300"}});
}

TEST_F(LCDFensterTest, AHigherValueReplacesTheHeldOneAtOnce) {
    LCDFenster window;
    play(window, {Offer{500}, Refresh{"0:500"}, Offer{800}, Refresh{"0:800"}, Offer{600}, Refresh{"0:800"}});
}

TEST_F(LCDFensterTest, AfterTheHoldLowerValuesAreFollowedUntilTheNextRise) {
    LCDFenster window;
    // After the hold, 200 and 150 are followed downwards; 250 is a rise and is held again, so 100
    // does not show.
    play(window, {Offer{500}, Refresh{"0:500"}, HoldEnds{}, Offer{200}, Refresh{"0:200"}, Offer{150},
                  Refresh{"0:150"}, Offer{250}, Refresh{"0:250"}, Offer{100}, Refresh{"0:250"}});
}

TEST_F(LCDFensterTest, ZeroFirstKeepsZeroAndFollowsLaterValues) {
    LCDFenster window;
    play(window, {Offer{0}, Refresh{"0:000"}, Offer{40}, Refresh{"0:040"}});
}

TEST_F(LCDFensterTest, DigitPositionsFollowTheText) {
    LCDFenster window;
    // From 10000 ms on the text is whole seconds with fewer characters, and lcdShows also requires
    // the digit count to match; 56 after the hold returns to five positions.
    play(window, {Offer{9999}, Refresh{"9:999"}, Offer{10000}, Refresh{"10"}, Offer{100000}, Refresh{"100"},
                  Offer{1500000}, Refresh{"1500"}, HoldEnds{}, Offer{56}, Refresh{"0:056"}});
}

TEST_F(LCDFensterTest, TimersRefreshTheDisplayAndEndTheHold) {
    // A short hold, so that the real timers can be seen at work.
    LCDFenster window(300);
    window.offerValue(500);
    bool shown = false;
    // Polls at most 100 times 50 ms, about five seconds, before giving up.
    for (int tries = 0; tries < 100 && !shown; ++tries) {
        QTest::qWait(50);
        shown = lcdShows(lcdOf(window), "0:500");
    }
    EXPECT_TRUE(shown);
    // Fed on, as the monitor does, the lower value shows once the hold ended.
    bool followed = false;
    for (int tries = 0; tries < 100 && !followed; ++tries) {
        window.offerValue(300);
        QTest::qWait(50);
        followed = lcdShows(lcdOf(window), "0:300");
    }
    EXPECT_TRUE(followed);
}

}  // namespace
