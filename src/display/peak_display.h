#pragma once
// The controller through which the ping monitor drives the peak display
// window: a large seven-segment display with a ten-second peak hold.
#include <atomic>
#include <cstdint>

class PeakDisplayThread;
class LCDFenster;
class QMutex;

class PeakDisplay {
public:
    // Returns at once; the window appears when the window side has built it.
    // Without a display the object works without a window.
    PeakDisplay();
    virtual ~PeakDisplay();
    PeakDisplay(const PeakDisplay&) = delete;
    PeakDisplay& operator=(const PeakDisplay&) = delete;

    // The interruption time in ms that the monitor shows; never waits for drawing.
    void feed(uint32_t ms);
    // False once the user closed the window; true while it is open or when
    // there is no window at all.
    bool isRunning() const;

    LCDFenster* createWindow();

private:
    // Display thread: makes the window, shows it 640 by 480 and watches for
    // the user closing it.
    void openWindow();

    // The running display thread (not owned); none without a display.
    PeakDisplayThread* displayThread = nullptr;
    QMutex* windowLock = nullptr;  // guards window: its creation against feed
    LCDFenster* window = nullptr;  // none until the display thread has made it
    std::atomic<bool> windowClosed{false};  // the user closed the window
};
