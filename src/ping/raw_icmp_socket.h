#pragma once
// The raw IPv4 ICMP socket: sends bare ICMP messages, receives every ICMP
// datagram of the host with its IPv4 header. Needs root or CAP_NET_RAW.
#include "ping/icmp_socket.h"

#include <memory>
#include <string>

// Opens the raw socket. Without the privilege to do so the process ends
// with "socket() Error" (exit code 9) and a hint how to grant it.
std::unique_ptr<IcmpSocket> openRawIcmpSocket();

// The hint for a missing privilege, naming the binary at executablePath.
std::string rawSocketPrivilegeHint(const std::string& executablePath);
