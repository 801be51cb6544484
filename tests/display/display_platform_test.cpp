/*
 * Tests choosePlatform, which maps a QT_QPA_PLATFORM value and two injected probes, one for an X
 * server and one for Wayland, to the platform string to use. An empty result means no window at
 * all.
 */
#include "display/display_platform.h"

#include <gtest/gtest.h>

namespace {

struct PlatformCase {
    const char* qpaPlatform;
    bool xServerOpens;
    bool waylandUsable;
    const char* chosen;
};

TEST(DisplayPlatform, WindowOnlyWhereTheToolkitCanOpenItsDisplay) {
    // With no request X wins over Wayland, and an explicit request is kept only when its server
    // answers.
    const PlatformCase cases[] = {
        {"", false, false, ""},  // SSH or server: no window, never an abort
        {"", true, false, "xcb"},
        {"", false, true, "wayland"},
        {"", true, true, "xcb"},
        {"offscreen", false, false, "offscreen"},
        {"xcb", false, true, ""},  // asked for X, but none answers
        {"xcb", true, false, "xcb"},
        {"xcb:nograb", true, false, "xcb:nograb"},
        {"wayland", true, false, ""},
        {"wayland-egl", false, true, "wayland-egl"},
        {"xcb;offscreen", false, false, ""},  // the first entry decides
    };
    for (const PlatformCase& c : cases) {
        // Each probe reads the current case by reference, so no real server is contacted.
        DisplayProbes probes{[&c] { return c.xServerOpens; }, [&c] { return c.waylandUsable; }};
        EXPECT_EQ(choosePlatform(c.qpaPlatform, probes), c.chosen)
            << "QT_QPA_PLATFORM=" << c.qpaPlatform << " X " << c.xServerOpens << " Wayland " << c.waylandUsable;
    }
}

TEST(DisplayPlatform, NoServerIsAskedWhenThePlatformNeedsNone) {
    int asked = 0;
    // The comma operator counts the call and then yields true; a count of zero proves offscreen
    // needs neither probe.
    DisplayProbes probes{[&asked] { return ++asked, true; }, [&asked] { return ++asked, true; }};
    EXPECT_EQ(choosePlatform("offscreen", probes), "offscreen");
    EXPECT_EQ(asked, 0);
}

}  // namespace
