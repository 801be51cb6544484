/*
 * Finds the display module beside the executable or under lib/nelko, then maps it with dlopen. It
 * fetches the module's entry symbol and gets the interface table by passing in the version and the
 * lent services. A module that loads successfully is cached in loadedModule, so later calls and
 * loadedDisplayModule return it. A linked entry, set beforehand through useLinkedDisplayModule,
 * replaces the file search.
 */
#include "display/display_loader.h"

#include "app/console.h"
#include "app/text_format.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

constexpr char kModuleFile[] = "nelko-display.so";

// Lent to the module for the whole process: it keeps the pointers.
const NelkoDisplayServices kServices{&setExitHook};

// Set only by keep, so it stays nullptr after a failed load and a later call tries again.
std::atomic<const NelkoDisplayModule*> loadedModule{nullptr};
NelkoDisplayModuleEntry linkedEntry = nullptr;

// An empty variable counts as unset, e.g. DISPLAY="" does not allow a window.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// For example "/usr/bin/nelko" gives "/usr/bin", "/nelko" gives "/" and a bare "nelko" gives "".
std::string parentOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Avoids a doubled slash when dir is the root.
std::string joined(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string notLoaded(const std::string& path, const std::string& reason) {
    return formatText("\nInformation: Peak display module %s not loaded (%s), the peak display window is not shown",
                      path.c_str(), reason.c_str());
}

// dlerror's text without the path in front that it usually repeats.
std::string loaderReason(const std::string& path) {
    const char* error = dlerror();
    std::string reason = error != nullptr ? error : "unknown error";
    const std::string prefix = path + ": ";
    // For example "/opt/x.so: undefined symbol f" becomes "undefined symbol f" when path is
    // "/opt/x.so".
    if (reason.compare(0, prefix.size(), prefix) == 0) {
        reason.erase(0, prefix.size());
    }
    return reason;
}

const NelkoDisplayModule* takeEntry(NelkoDisplayModuleEntry entry) {
    return entry(kNelkoDisplayModuleVersion, &kServices);
}

const NelkoDisplayModule* keep(const NelkoDisplayModule* module) {
    if (module != nullptr) {
        loadedModule.store(module);
    }
    return module;
}

}  // namespace

bool windowMayBeShown() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM"); }

// For example "/usr/local/bin/nelko" yields "/usr/local/bin/nelko-display.so", then
// "/usr/local/lib/nelko/nelko-display.so".
std::vector<std::string> displayModuleCandidates(const std::string& exePath) {
    const std::string dir = parentOf(exePath);
    if (dir.empty() || dir.front() != '/') {
        return {};  // only absolute paths: never relative to the current directory
    }
    return {joined(dir, kModuleFile), joined(parentOf(dir), std::string("lib/nelko/") + kModuleFile)};
}

const NelkoDisplayModule* loadDisplayModule(const std::vector<std::string>& candidates, std::string& failure) {
    std::string tried;
    for (const std::string& path : candidates) {
        // Only a missing file moves on to the next candidate; a file that exists but fails to load
        // ends the search with its own reason.
        if (::access(path.c_str(), F_OK) != 0) {
            tried += (tried.empty() ? "" : " or ") + path;
            continue;
        }
        // RTLD_NOW: a module that cannot resolve everything fails here, not
        // in the middle of the run. It is never unloaded: the toolkit cannot
        // be, and the exit hook points into it.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            failure = notLoaded(path, loaderReason(path));
            return nullptr;
        }
        // Clears any earlier loader error so that loaderReason reports the dlsym failure itself.
        dlerror();
        auto entry = reinterpret_cast<NelkoDisplayModuleEntry>(dlsym(handle, NELKO_DISPLAY_MODULE_ENTRY));
        if (entry == nullptr) {
            failure = notLoaded(path, loaderReason(path));
            return nullptr;
        }
        const NelkoDisplayModule* module = takeEntry(entry);
        // The file stays mapped even when the entry declines the version.
        if (module == nullptr) {
            failure = notLoaded(path, formatText("it has no interface version %u", kNelkoDisplayModuleVersion));
        }
        return module;
    }
    // tried is empty only when there were no candidates, and then the message names just the file
    // name.
    failure = notLoaded(tried.empty() ? std::string(kModuleFile) : tried, "no such file");
    return nullptr;
}

const NelkoDisplayModule* loadDisplayModule(std::string& failure) {
    if (const NelkoDisplayModule* module = loadedModule.load()) {
        return module;
    }
    if (linkedEntry != nullptr) {
        return keep(takeEntry(linkedEntry));
    }
    char exe[PATH_MAX];
    // One byte is kept free because readlink does not add a terminator; the terminator is written
    // at exe[length].
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (length <= 0) {
        failure = notLoaded(kModuleFile, formatText("the program's own path is unknown: %s", std::strerror(errno)));
        return nullptr;
    }
    exe[length] = '\0';
    return keep(loadDisplayModule(displayModuleCandidates(exe), failure));
}

const NelkoDisplayModule* loadedDisplayModule() { return loadedModule.load(); }

void useLinkedDisplayModule(NelkoDisplayModuleEntry entry) { linkedEntry = entry; }
