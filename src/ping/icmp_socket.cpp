/*
 * Holds the process-wide slot for an ICMP socket opened ahead of the monitor, and the test for
 * send errors that count as loss.
 */
#include "ping/icmp_socket.h"

#include <cerrno>

namespace {

std::unique_ptr<IcmpSocket> acquired;

}  // namespace

bool isNetworkDownError(int error) {
    return error == ENETUNREACH || error == EHOSTUNREACH || error == ENETDOWN || error == ENOBUFS ||
           error == EAGAIN || error == EWOULDBLOCK;
}

void setAcquiredIcmpSocket(std::unique_ptr<IcmpSocket> socket) { acquired = std::move(socket); }

std::unique_ptr<IcmpSocket> takeAcquiredIcmpSocket() { return std::move(acquired); }
