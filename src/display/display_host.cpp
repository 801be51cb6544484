#include "display/display_host.h"

#include "display/display_platform.h"
#include "display/peak_display_thread.h"

#include <cstdio>

int runWithDisplayHost(const std::function<int()>& mode, bool verbose) {
    const std::string platform = displayPlatform();
    if (platform.empty()) {
        // Over SSH and on servers the monitor runs as if no window had been asked for.
        if (verbose) {
            std::fputs(kNoDisplayInformation, stderr);
        }
        return mode();
    }
    PeakDisplayThread displayThread(platform, verbose);
    return displayThread.run(mode);
}
