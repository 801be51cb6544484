#include "ping/reports.h"

// Placeholder bodies; the status line and overviews replace them.
void refreshStatusLine(PingMonitor&, const PingSettings&) {}
void printOverviews(PingMonitor&, const PingSettings&, int) {}
void printHistogram(const Histogram&, uint32_t, uint32_t, uint32_t, const char*, const char*) {}
std::string histogramText(const Histogram&, uint32_t, uint32_t, uint32_t, const char*, const char*) { return {}; }
std::string localDateTimeText() { return {}; }
