/*
 * Opens the ICMP socket the monitor pings through. It tries the raw socket first, and the datagram
 * socket only when the raw one was refused with EPERM or EACCES. openIcmpSocketOrEnd turns a
 * failure into an error on stderr; for a privilege error it adds a hint that names this
 * executable's path, read from /proc/self/exe.
 */
#include "ping/icmp_socket_open.h"

#include "app/console.h"
#include "app/text_format.h"
#include "ping/datagram_icmp_socket.h"
#include "ping/raw_icmp_socket.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <unistd.h>

namespace {

bool isPrivilegeError(int error) { return error == EPERM || error == EACCES; }

std::string executablePath() {
    char path[PATH_MAX];
    // Reads at most one byte less than the buffer. readlink adds no terminator, so the returned
    // length builds the string, and a failed read falls back to a fixed name for the hint.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return "nelko";
    }
    return std::string(path, static_cast<size_t>(length));
}

}  // namespace

IcmpSocketChoice openIcmpSocket() {
    IcmpSocketChoice choice;
    choice.socket = openRawIcmpSocket(choice.rawError);
    // Any other raw-socket error is kept as it is, without trying the datagram socket.
    if (!choice.socket && isPrivilegeError(choice.rawError)) {
        choice.socket = openDatagramIcmpSocket(choice.datagramError);
    }
    return choice;
}

std::unique_ptr<IcmpSocket> openIcmpSocketOrEnd() {
    IcmpSocketChoice choice = openIcmpSocket();
    if (choice.socket) {
        return std::move(choice.socket);
    }
    // A non-privilege error is reported through fatalSocketError with errno set to the raw
    // socket's error. A privilege error gets the same text plus the hint.
    if (!isPrivilegeError(choice.rawError)) {
        errno = choice.rawError;
        fatalSocketError("socket()");
    }
    flushAllOutput();
    std::fputs(fatalSocketErrorText("socket()", choice.rawError).c_str(), stderr);
    std::fputs(icmpPrivilegeHint(executablePath()).c_str(), stderr);
    endProcess(kExitFatal);
}

std::string icmpPrivilegeHint(const std::string& path) {
    return formatText("Hint: run as root, or grant the raw-socket capability: sudo setcap cap_net_raw+ep %s\n"
                      "Hint: or let the groups ping without privilege: "
                      "sudo sysctl -w net.ipv4.ping_group_range=\"0 2147483647\"\n",
                      path.c_str());
}

std::string datagramSocketInformation() {
    return "\nInformation: no privilege for a raw ICMP socket, pinging through an ICMP datagram socket "
           "(net.ipv4.ping_group_range)";
}
