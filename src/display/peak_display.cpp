#include "display/peak_display.h"

PeakDisplay::PeakDisplay() = default;
PeakDisplay::~PeakDisplay() = default;
void PeakDisplay::feed(uint32_t) {}
bool PeakDisplay::isRunning() const { return true; }
LCDFenster* PeakDisplay::createWindow() { return nullptr; }
