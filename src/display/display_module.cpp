// The display module's entry point and the C interface over the window side.
#include "display/display_module.h"

#include "display/display_services.h"
#include "display/peak_display_thread.h"
#include "display/peak_display_window.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <string>

namespace {

// Filled from the executable's services when the entry point accepts the call; until then its
// pointer is null.
NelkoDisplayServices lentServices{};

// The opaque handles given to the executable are these objects' own pointers, cast back and forth.
PeakDisplayThread* hostOf(NelkoDisplayHost* host) { return reinterpret_cast<PeakDisplayThread*>(host); }
PeakDisplayWindow* windowOf(NelkoPeakWindow* window) { return reinterpret_cast<PeakDisplayWindow*>(window); }

// The toolkit ends the process when asked for a platform that it lacks.
bool waylandPluginInstalled() {
    // Looks for files named libqwayland* in the toolkit's platforms plugin directory.
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

NelkoDisplayHost* startHost(const char* platform, int verbose) {
    // Tests for a prefix, so a platform such as "wayland-egl" also needs the plugin.
    if (std::string(platform).rfind("wayland", 0) == 0 && !waylandPluginInstalled()) {
        return nullptr;
    }
    // The caller owns the new thread object until stopHost deletes it.
    return reinterpret_cast<NelkoDisplayHost*>(new PeakDisplayThread(platform, verbose != 0));
}

int runHost(NelkoDisplayHost* host, int (*mode)(void* context), void* context) {
    // Wraps the C callback and its context in a callable for the thread object's run.
    return hostOf(host)->run([mode, context] { return mode(context); });
}

void stopHost(NelkoDisplayHost* host) { delete hostOf(host); }

NelkoPeakWindow* openWindow() {
    // Without a running host there is nothing to attach a window to.
    PeakDisplayThread* displayThread = PeakDisplayThread::active();
    if (displayThread == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<NelkoPeakWindow*>(new PeakDisplayWindow(*displayThread));
}

void feed(NelkoPeakWindow* window, uint32_t ms) { windowOf(window)->feed(ms); }

int isRunning(const NelkoPeakWindow* window) {
    return reinterpret_cast<const PeakDisplayWindow*>(window)->isRunning() ? 1 : 0;
}

void closeWindow(NelkoPeakWindow* window) { delete windowOf(window); }

// The initializer follows the field order of NelkoDisplayModule, starting with the version.
const NelkoDisplayModule kModule{kNelkoDisplayModuleVersion, startHost, runHost, stopHost,
                                 openWindow, feed, isRunning, closeWindow};

}  // namespace

const NelkoDisplayServices& displayServices() { return lentServices; }

// A caller of another version or without services gets nullptr and lentServices stays unchanged.
const NelkoDisplayModule* nelkoDisplayModule(uint32_t version, const NelkoDisplayServices* services) {
    if (version != kNelkoDisplayModuleVersion || services == nullptr) {
        return nullptr;
    }
    lentServices = *services;
    return &kModule;
}
