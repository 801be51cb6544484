#pragma once
// The ICMP datagram socket (SOCK_DGRAM, IPPROTO_ICMP) that Linux offers
// without privilege to the groups in net.ipv4.ping_group_range. The kernel
// sets the identifier of each request to the socket's own and passes only
// the replies carrying it; replies come without their IPv4 header (the TTL
// comes as control data), ICMP errors about our requests on the error queue.
#include "ping/icmp_socket.h"

#include <memory>

// Opens and binds the socket, or gives nullptr and the errno of the failure
// (EACCES when no group of the process is in the allowed range).
std::unique_ptr<IcmpSocket> openDatagramIcmpSocket(int& error);
