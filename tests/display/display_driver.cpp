// Runs the display host with a stand-in for the monitor, for the end-to-end
// tests of the real window: it feeds a value, loops while the window runs and
// prints one line per loop.
//   display_driver [-v] wait   loops until a stop signal          (exit 0)
//   display_driver [-v] close  closes the window after ten loops  (exit 3)
//   display_driver [-v] fatal  fatal error after ten loops        (exit 9)
// Every run ends after at most 600 loops of 100 ms (exit 1).
#include "app/console.h"
#include "display/display_host.h"
#include "display/display_loader.h"
#include "display/display_module.h"
#include "display/peak_display.h"
#include "platform/signals.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int kMaxLoops = 600;
constexpr int kActAfterLoops = 10;

// As the window system's close button does it.
void closeWindowsFromDisplayThread() {
    QMetaObject::invokeMethod(
        qApp,
        [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible() && widget->windowHandle() != nullptr) {
                    widget->windowHandle()->close();
                }
            }
        },
        Qt::QueuedConnection);
}

int driveDisplay(const std::string& action) {
    PeakDisplay display;
    for (int loop = 1; loop <= kMaxLoops; ++loop) {
        if (!display.isRunning()) {
            std::printf("window closed after loop %d\n", loop - 1);
            return 3;
        }
        if (stopRequested()) {
            std::printf("stopped after loop %d\n", loop - 1);
            return 0;
        }
        display.feed(1234);
        std::printf("loop %d\n", loop);
        std::fflush(stdout);
        if (loop == kActAfterLoops && action == "close") {
            closeWindowsFromDisplayThread();
        }
        if (loop == kActAfterLoops && action == "fatal") {
            fatalError("Display driver");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool verbose = false;
    std::string action = "wait";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-v") == 0) {
            verbose = true;
        } else {
            action = argv[i];
        }
    }
    installStopSignals();
    // The window side is linked in: it closes the window through qApp.
    useLinkedDisplayModule(nelkoDisplayModule);
    const int result = runWithDisplayHost([&action] { return driveDisplay(action); }, verbose);
    std::fflush(stdout);
    return result;
}
