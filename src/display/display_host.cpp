#include "display/display_host.h"

#include "display/display_platform.h"
#include "display/peak_display_thread.h"

#include <cstdio>

int runWithDisplayHost(const std::function<int()>& mode, bool verbose) {
    DisplayProbe probe;
    const std::string platform = probe.platform();
    if (platform.empty()) {
        // Over SSH and on servers the monitor runs as if no window had been asked for.
        if (verbose) {
            std::fputs(kNoDisplayInformation, stderr);
        }
        return mode();
    }
    PeakDisplayThread displayThread(platform, verbose);
    probe.release();
    return displayThread.run(mode);
}
