#pragma once
// The controller through which the ping monitor drives the peak display
// window: a large seven-segment display with a ten-second peak hold. This
// side needs no toolkit: the window lives in the display module, and
// without a display (or without the module) the object works without one.
#include <cstdint>

struct NelkoDisplayModule;
struct NelkoPeakWindow;

class PeakDisplay {
public:
    // Returns at once; the window appears when the window side has built it.
    // Without a display the object works without a window.
    PeakDisplay();
    virtual ~PeakDisplay();
    PeakDisplay(const PeakDisplay&) = delete;
    PeakDisplay& operator=(const PeakDisplay&) = delete;

    // The interruption time in ms that the monitor shows; never waits for
    // drawing. Dropped without a window.
    void feed(uint32_t ms);
    // False once the user closed the window; true while it is open or when
    // there is no window at all.
    bool isRunning() const;

private:
    const NelkoDisplayModule* module = nullptr;  // the loaded display module, if any
    NelkoPeakWindow* window = nullptr;           // its window side; none without a display
};
