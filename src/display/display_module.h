#pragma once
// The interface between the executable and the peak display module, the
// shared object (nelko-display.so) that holds everything needing the
// toolkit. The executable maps it only when a window can be shown, so that
// runs without a display (SSH, servers, CI) never load the toolkit's
// libraries. Plain C types only; any change of these structs changes
// kNelkoDisplayModuleVersion, so an executable never drives a module of
// another build's layout.
#include <cstdint>

extern "C" {

enum : uint32_t { kNelkoDisplayModuleVersion = 1 };

// The symbol that the module exports, and the only one.
#define NELKO_DISPLAY_MODULE_ENTRY "nelkoDisplayModule"

struct NelkoDisplayHost;  // the toolkit's application and its event loop
struct NelkoPeakWindow;   // the window side of one PeakDisplay

// What the executable lends the module. The module links none of the
// program's frame: its globals (settings, console services, the exit hook,
// the stop signals) exist once, in the executable, and the module reaches
// the few it needs only through these pointers. This keeps the module free
// of undefined symbols (it is linked with --no-undefined) and needs no
// exported symbol table on the executable.
struct NelkoDisplayServices {
    // endProcess runs this hook before the process ends; nullptr removes it.
    void (*setExitHook)(void (*hook)());
};

struct NelkoDisplayModule {
    uint32_t version;
    // On the process's first thread: starts the toolkit on platform, which
    // the executable chose after its display server answered (see
    // choosePlatform). nullptr when the toolkit lacks that platform; the run
    // then goes on without a window.
    NelkoDisplayHost* (*startHost)(const char* platform, int verbose);
    // Runs mode(context) on a second thread while this thread runs the event
    // loop; returns mode's result once the loop has ended.
    int (*runHost)(NelkoDisplayHost* host, int (*mode)(void* context), void* context);
    void (*stopHost)(NelkoDisplayHost* host);

    // Opens the peak display window when a host runs; nullptr otherwise.
    NelkoPeakWindow* (*openWindow)();
    // Never waits for drawing.
    void (*feed)(NelkoPeakWindow* window, uint32_t ms);
    // 0 once the user closed the window.
    int (*isRunning)(const NelkoPeakWindow* window);
    void (*closeWindow)(NelkoPeakWindow* window);
};

// The entry point: nullptr when the module does not speak version.
typedef const NelkoDisplayModule* (*NelkoDisplayModuleEntry)(uint32_t version, const NelkoDisplayServices* services);

__attribute__((visibility("default"))) const NelkoDisplayModule* nelkoDisplayModule(
    uint32_t version, const NelkoDisplayServices* services);
}
