/*
 * Forwards to the loaded display module's window. With no module, or when openWindow gave no
 * window, every call does nothing and the window counts as running.
 */
#include "display/peak_display.h"

#include "display/display_loader.h"
#include "display/display_module.h"

PeakDisplay::PeakDisplay() : module(loadedDisplayModule()) {
    if (module != nullptr) {
        window = module->openWindow();
    }
}

PeakDisplay::~PeakDisplay() {
    if (window != nullptr) {
        module->closeWindow(window);
    }
}

void PeakDisplay::feed(uint32_t ms) {
    if (window != nullptr) {
        module->feed(window, ms);
    }
}

bool PeakDisplay::isRunning() const { return window == nullptr || module->isRunning(window) != 0; }
