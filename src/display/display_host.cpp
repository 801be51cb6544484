#include "display/display_host.h"

#include "display/display_loader.h"
#include "display/display_module.h"
#include "display/display_platform.h"

#include <cstdio>
#include <string>

const char kNoDisplayInformation[] =
    "\nInformation: No graphical display can be opened (set DISPLAY or WAYLAND_DISPLAY "
    "to use one), the peak display window is not shown";

namespace {

int runMode(void* context) { return (*static_cast<const std::function<int()>*>(context))(); }

int runWithoutWindow(const std::function<int()>& mode, bool verbose, const char* information) {
    // Over SSH and on servers the monitor runs as if no window had been asked for.
    if (verbose) {
        std::fputs(information, stderr);
    }
    return mode();
}

}  // namespace

int runWithDisplayHost(const std::function<int()>& mode, bool verbose) {
    if (!windowMayBeShown()) {
        return runWithoutWindow(mode, verbose, kNoDisplayInformation);
    }
    DisplayProbe probe;
    const std::string platform = probe.platform();
    if (platform.empty()) {
        return runWithoutWindow(mode, verbose, kNoDisplayInformation);
    }
    std::string failure;
    const NelkoDisplayModule* module = loadDisplayModule(failure);
    if (module == nullptr) {
        probe.release();  // a headless run of weeks holds no X connection
        return runWithoutWindow(mode, verbose, failure.c_str());
    }
    NelkoDisplayHost* host = module->startHost(platform.c_str(), verbose ? 1 : 0);
    if (host == nullptr) {
        probe.release();
        return runWithoutWindow(mode, verbose, kNoDisplayInformation);
    }
    // The toolkit holds its own connection now: the X server no longer
    // resets itself when the probe's goes.
    probe.release();
    const int result = module->runHost(host, runMode, const_cast<std::function<int()>*>(&mode));
    module->stopHost(host);
    return result;
}
