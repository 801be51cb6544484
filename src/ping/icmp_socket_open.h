#pragma once
// Which ICMP socket the monitor pings through: the raw socket where the
// process may open it, else the unprivileged datagram socket, else none.
#include "ping/icmp_socket.h"

#include <memory>
#include <string>

struct IcmpSocketChoice {
    std::unique_ptr<IcmpSocket> socket;  // nullptr when neither could be opened
    int rawError = 0;                    // errno of the raw socket, 0 when it opened
    int datagramError = 0;               // errno of the datagram socket, 0 when it opened or was not tried
};

// The raw socket; only when it is refused for lack of privilege, the
// datagram socket. Never ends the process.
IcmpSocketChoice openIcmpSocket();

// openIcmpSocket, or the end of the process with exit code 9: "socket()
// Error" with the raw socket's error and, when privilege was missing, the
// hint how to grant it.
std::unique_ptr<IcmpSocket> openIcmpSocketOrEnd();

// How to let the binary at executablePath ping: root, the capability, or
// the group range of the datagram socket.
std::string icmpPrivilegeHint(const std::string& executablePath);

// The -v note that the monitor pings through the datagram socket.
std::string datagramSocketInformation();
