/*
 * Tests the display host, which runs a measuring mode together with a window when a display is
 * usable. With a window, the window stays on the calling thread, which owns the application, and
 * the mode runs on another thread; without a display the mode runs on the calling thread, must
 * keep looping with no window, and may print a notice only when verbose. The environment maps,
 * applied through ScopedEnv, clear the display variables or set exactly one of them. onDisplay,
 * awaitWindow and awaitShown reach the display thread through blocking queued calls, polling up to
 * 250 times 20 ms apart, about five seconds.
 */
#include "display/display_host.h"

#include "app/console.h"
#include "display/display_loader.h"
#include "display/display_module.h"
#include "display/lcd_fenster.h"
#include "display/peak_display.h"
#include "lcd_probe.h"
#include "scoped_env.h"

#include <QApplication>
#include <QThread>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace {

// The window side is linked into this test program: no module file is loaded.
[[maybe_unused]] const bool linkedModule = (useLinkedDisplayModule(nelkoDisplayModule), true);

// Unsets every variable that could point the toolkit at a display.
const std::map<std::string, std::optional<std::string>> kNoDisplay = {
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}};

// No display apart from the single variable given.
std::map<std::string, std::optional<std::string>> headlessWith(const std::string& name, const std::string& value) {
    auto env = kNoDisplay;
    env[name] = value;
    return env;
}

// An X display number that no server serves.
std::string unusedXDisplay() {
    // Counts up from 271 to the first number with neither an X socket nor a lock file in /tmp, so
    // a connection to that display fails.
    for (int number = 271;; ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + n) && !std::filesystem::exists("/tmp/.X" + n + "-lock")) {
            return ":" + n;
        }
    }
}

void pause20ms() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// Runs task on the display thread (the one with the application) and waits.
void onDisplay(const std::function<void()>& task) {
    // The task runs on the application's thread and this call returns only after it finishes. A
    // blocking queued call from that same thread would deadlock, so only the mode thread calls
    // this.
    QMetaObject::invokeMethod(qApp, task, Qt::BlockingQueuedConnection);
}

// Looks among the top-level widgets for a visible LCDFenster on the display thread, and returns
// null if none appears within the tries.
LCDFenster* awaitWindow() {
    LCDFenster* window = nullptr;
    for (int tries = 0; tries < 250 && window == nullptr; ++tries) {
        onDisplay([&window] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto made = qobject_cast<LCDFenster*>(widget); made && made->isVisible()) {
                    window = made;
                }
            }
        });
        if (window == nullptr) {
            pause20ms();
        }
    }
    return window;
}

// Polls until the window's LCD shows the text, or the tries run out.
bool awaitShown(LCDFenster& window, const QString& text) {
    bool shown = false;
    for (int tries = 0; tries < 250 && !shown; ++tries) {
        onDisplay([&] { shown = lcdShows(lcdOf(window), text); });
        if (!shown) {
            pause20ms();
        }
    }
    return shown;
}

TEST(DisplayHost, WithoutDisplayTheModeRunsOnThisThreadWithoutWindow) {
    // None of these environments offers a usable display: none set, xcb forced with no server, an
    // X display nobody serves, and a Wayland socket that does not exist.
    const std::map<std::string, std::optional<std::string>> environments[] = {
        kNoDisplay,
        headlessWith("QT_QPA_PLATFORM", "xcb"),  // the toolkit would abort the process
        headlessWith("DISPLAY", unusedXDisplay()),
        headlessWith("WAYLAND_DISPLAY", "nelko-no-such-wayland-socket"),
    };
    for (const auto& environment : environments) {
        for (bool verbose : {false, true}) {
            ScopedEnv env(environment);
            const auto caller = std::this_thread::get_id();
            bool ranHere = false;
            int loops = 0;
            testing::internal::CaptureStderr();
            const int result = runWithDisplayHost(
                [&] {
                    // Records whether the mode ran on the calling thread; the three feeds must
                    // leave isRunning true even though no window exists.
                    ranHere = std::this_thread::get_id() == caller;
                    PeakDisplay display;
                    while (display.isRunning() && loops < 3) {
                        display.feed(1234);
                        ++loops;
                    }
                    return 3;
                },
                verbose);
            const std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_EQ(result, 3);
            EXPECT_TRUE(ranHere);
            EXPECT_EQ(loops, 3) << "a run without window must go on looping";
            // Only verbose runs print the no-display notice.
            EXPECT_EQ(errors, verbose ? kNoDisplayInformation : "");
        }
    }
}

TEST(DisplayHost, WindowOnTheFirstThreadFollowsFeedAndClosingItEndsTheLoop) {
    // The offscreen platform gives a real window without needing a screen.
    ScopedEnv env(headlessWith("QT_QPA_PLATFORM", "offscreen"));
    const auto caller = std::this_thread::get_id();
    bool closedEndsLoop = false;
    testing::internal::CaptureStderr();
    const int result = runWithDisplayHost(
        [&] {
            // With a window, the mode runs off the calling thread, which keeps the application.
            EXPECT_NE(std::this_thread::get_id(), caller);
            PeakDisplay display;
            EXPECT_TRUE(display.isRunning());
            LCDFenster* window = awaitWindow();
            if (window == nullptr) {
                ADD_FAILURE() << "no window appeared";
                return 1;
            }
            onDisplay([&] {
                // Runs on the display thread because the widgets belong to it: 640×480, filled
                // segments, and 0:000 shown before any feed.
                EXPECT_EQ(window->size(), QSize(640, 480));
                EXPECT_EQ(QThread::currentThread(), window->thread());
                EXPECT_EQ(lcdOf(*window).segmentStyle(), QLCDNumber::Filled);
                EXPECT_TRUE(lcdShows(lcdOf(*window), "0:000"));
            });
            display.feed(1234);
            // A feed of 1234 shows as 1:234; the update arrives asynchronously, hence the polling.
            EXPECT_TRUE(awaitShown(*window, "1:234"));
            EXPECT_TRUE(display.isRunning());
            // The way the window system's close button closes it.
            onDisplay([window] { window->windowHandle()->close(); });
            // Keeps feeding for up to about five seconds, until the close reaches the host and
            // isRunning turns false.
            for (int loops = 0; loops < 250 && display.isRunning(); ++loops) {
                display.feed(20);
                pause20ms();
            }
            closedEndsLoop = !display.isRunning();
            return 4;
        },
        false);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 4);
    EXPECT_TRUE(closedEndsLoop);
    EXPECT_EQ(errors, "") << "no toolkit warnings";
}

TEST(DisplayHost, ModeEndingWithTheWindowOpenTearsDownWithoutThreadWarnings) {
    ScopedEnv env(headlessWith("QT_QPA_PLATFORM", "offscreen"));
    testing::internal::CaptureStderr();
    const int result = runWithDisplayHost(
        [] {
            PeakDisplay display;
            display.feed(700);  // may come before the window exists: dropped
            EXPECT_NE(awaitWindow(), nullptr);
            display.feed(900);
            return 2;
        },
        true);  // verbose: every toolkit message shows
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 2);
    // Any message about objects, threads, timers or destruction would point to teardown across
    // threads.
    for (const char* sign : {"QObject", "QThread", "thread", "Timers", "destroyed"}) {
        EXPECT_EQ(errors.find(sign), std::string::npos) << errors;
    }
    // The application object is gone once runWithDisplayHost returns.
    EXPECT_EQ(QApplication::instance(), nullptr) << "the application goes with the run";
}

TEST(DisplayHostDeathTest, FatalEndWithTheWindowOpenKeepsExitCodeNine) {
    // The threadsafe style runs the death test in a fresh run of the test binary, which a process
    // with threads needs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnv env(headlessWith("QT_QPA_PLATFORM", "offscreen"));
    // fatalError ends the process with kExitFatal and writes only its message to stderr, even
    // while the window is open.
    EXPECT_EXIT(runWithDisplayHost(
                    []() -> int {
                        PeakDisplay display;
                        awaitWindow();
                        display.feed(300);
                        fatalError("Display test");
                    },
                    false),
                testing::ExitedWithCode(kExitFatal), "^\nDisplay test Error\n$");
}

}  // namespace
