#pragma once
// The raw IPv4 ICMP socket: sends bare ICMP messages, receives every ICMP
// datagram of the host with its IPv4 header. Needs root or CAP_NET_RAW.
#include "ping/icmp_socket.h"

#include <memory>

// Opens the raw socket, or gives nullptr and the errno of the failure
// (EPERM without the privilege).
std::unique_ptr<IcmpSocket> openRawIcmpSocket(int& error);
