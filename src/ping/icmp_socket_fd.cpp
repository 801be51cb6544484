/*
 * Implements the descriptor-based parts of IcmpSocket: sending to an IPv4 address, waiting through
 * the shared select helper, and closing at most once.
 */
#include "ping/icmp_socket_fd.h"

#include "ping/wait_readable.h"

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

int IcmpSocketFd::sendTo(const uint8_t* message, size_t length, uint32_t address) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    const ssize_t sent = ::sendto(fd_, message, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent < 0 ? -errno : static_cast<int>(sent);
}

int32_t IcmpSocketFd::waitReadable(int32_t ms) { return ::waitReadable(fd_, ms); }

bool IcmpSocketFd::close() {
    if (fd_ < 0) {
        return true;
    }
    // The descriptor is marked closed before close is called, so a later call, such as the
    // destructor's, returns true at once even when this close failed.
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}
