#pragma once
// Whether, and on which of the toolkit's platforms, the peak display window
// can be shown. The toolkit ends the whole process when it cannot open its
// display, so this is settled before the toolkit starts, and before its
// libraries are loaded at all: a DISPLAY left over from an ended X
// forwarding (a terminal multiplexer keeps it for weeks) costs then only
// the small libxcb, not the toolkit.
#include <functional>
#include <string>

struct xcb_connection_t;

struct DisplayProbes {
    // An X server named by DISPLAY accepts a connection (authorisation included).
    std::function<bool()> xServerOpens;
    // WAYLAND_DISPLAY names an existing socket. (Whether the toolkit has a
    // Wayland platform the display module checks when it starts it.)
    std::function<bool()> waylandUsable;
};

// The platform to start the toolkit with, "" when no window can be shown.
// qpaPlatform is QT_QPA_PLATFORM: when given it is kept if its first entry can
// work (xcb needs the X server, wayland its socket; others such as offscreen
// need nothing). Otherwise X is preferred, then Wayland.
std::string choosePlatform(const std::string& qpaPlatform, const DisplayProbes& probes);

// choosePlatform for this process's environment and display servers. A
// successful X connection is held until release(): an X server whose last
// client leaves resets itself, and the toolkit connecting in that moment
// would fail (and end the process).
class DisplayProbe {
public:
    DisplayProbe() = default;
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    std::string platform();
    // Call once the toolkit has made its own connection.
    void release();

private:
    bool xServerOpens();
    xcb_connection_t* connection = nullptr;
};
