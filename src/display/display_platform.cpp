/*
 * Decides, before the toolkit is loaded, which platform it should start on, or that no window can
 * be shown. choosePlatform takes the first entry of QT_QPA_PLATFORM and checks it through two
 * probes: an X connection made with libxcb, and a stat of the Wayland socket. DisplayProbe
 * supplies both probes for the real environment and keeps a successful X connection open until
 * release() is called.
 */
#include "display/display_platform.h"

#include <cstdlib>
#include <sys/stat.h>
#include <xcb/xcb.h>

namespace {

// "xcb" of "xcb:option=1;offscreen".
std::string firstPlatformName(const std::string& qpaPlatform) {
    const std::string first = qpaPlatform.substr(0, qpaPlatform.find(';'));
    return first.substr(0, first.find(':'));
}

bool waylandSocketExists() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') {
        return false;
    }
    std::string path = name;
    // A relative name is taken under XDG_RUNTIME_DIR: for example, wayland-0 with /run/user/1000
    // becomes /run/user/1000/wayland-0.
    if (path.front() != '/') {
        const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
        if (runtimeDir == nullptr || *runtimeDir == '\0') {
            return false;
        }
        path = std::string(runtimeDir) + "/" + path;
    }
    struct stat info {};
    // The path must exist and must be a socket; any other kind of file counts as no Wayland.
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

std::string choosePlatform(const std::string& qpaPlatform, const DisplayProbes& probes) {
    if (!qpaPlatform.empty()) {
        const std::string name = firstPlatformName(qpaPlatform);
        if (name == "xcb") {
            // An explicit xcb is kept only if X opens; otherwise the result is empty, with no
            // fallback to Wayland.
            return probes.xServerOpens() ? qpaPlatform : std::string();
        }
        // This is a prefix test, so wayland-egl matches too.
        if (name.rfind("wayland", 0) == 0) {
            return probes.waylandUsable() ? qpaPlatform : std::string();
        }
        // Other platforms, such as offscreen, are returned without any probe.
        return qpaPlatform;
    }
    // Each probe runs only when it is needed: Wayland is checked only after X failed.
    if (probes.xServerOpens()) {
        return "xcb";
    }
    if (probes.waylandUsable()) {
        return "wayland";
    }
    return {};
}

DisplayProbe::~DisplayProbe() { release(); }

bool DisplayProbe::xServerOpens() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        return false;
    }
    // Releasing first means a second call does not leave the earlier connection open.
    release();
    connection = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even when it fails, so the error must be checked and
    // that object disconnected.
    if (xcb_connection_has_error(connection) != 0) {
        release();
        return false;
    }
    return true;
}

void DisplayProbe::release() {
    if (connection != nullptr) {
        xcb_disconnect(connection);
        connection = nullptr;
    }
}

std::string DisplayProbe::platform() {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    return choosePlatform(qpa != nullptr ? qpa : "",
                          {[this] { return xServerOpens(); },
                           [] { return waylandSocketExists(); }});
}
