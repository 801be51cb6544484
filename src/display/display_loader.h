#pragma once
// Finding and loading the display module. Only absolute paths derived from
// the executable's own location are tried: never the current directory, and
// never a name that the dynamic loader would look up along LD_LIBRARY_PATH.
#include "display/display_module.h"

#include <string>
#include <vector>

// Whether a window may be shown at all: DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM is set. Without any of them the module is not even loaded.
bool windowMayBeShown();

// The module files for the executable at exePath (its real path), in order:
// beside it (the build tree), then <prefix>/lib/nelko/ for <prefix>/bin/.
std::vector<std::string> displayModuleCandidates(const std::string& exePath);

// Loads the first candidate that exists and returns its interface; nullptr
// with failure set to the "\nInformation: ..." line naming the path and the
// reason when none can be used. A loaded module stays mapped for the process.
const NelkoDisplayModule* loadDisplayModule(const std::vector<std::string>& candidates, std::string& failure);

// loadDisplayModule for this executable (found through /proc/self/exe), or
// the linked entry when one was given; loaded at most once per process, and
// what loadedDisplayModule() returns from then on.
const NelkoDisplayModule* loadDisplayModule(std::string& failure);

// The module loaded by this process so far, nullptr before or without one.
const NelkoDisplayModule* loadedDisplayModule();

// For programs that link the window side in (the display tests and their
// driver): the entry is used instead of a module file.
void useLinkedDisplayModule(NelkoDisplayModuleEntry entry);
