#pragma once
// The window side of a PeakDisplay, in the display module: it asks the
// display thread for the window, hands the monitor's values to it and
// notices the user closing it. The executable's PeakDisplay drives it
// through the module's interface.
#include <atomic>
#include <cstdint>

class PeakDisplayThread;
class LCDFenster;
class QMutex;

class PeakDisplayWindow {
public:
    // Returns at once; the window appears when the display thread has built
    // it. displayThread is the running display thread (not owned).
    explicit PeakDisplayWindow(PeakDisplayThread& displayThread);
    ~PeakDisplayWindow();
    PeakDisplayWindow(const PeakDisplayWindow&) = delete;
    PeakDisplayWindow& operator=(const PeakDisplayWindow&) = delete;

    // The interruption time in ms that the monitor shows; never waits for drawing.
    void feed(uint32_t ms);
    // False once the user closed the window.
    bool isRunning() const;

    LCDFenster* createWindow();

private:
    // Display thread: makes the window, shows it 640 by 480 and watches for
    // the user closing it.
    void openWindow();

    PeakDisplayThread* displayThread;
    QMutex* windowLock = nullptr;  // guards window: its creation against feed
    LCDFenster* window = nullptr;  // none until the display thread has made it
    std::atomic<bool> windowClosed{false};  // the user closed the window
};
