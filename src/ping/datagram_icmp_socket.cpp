#include "ping/datagram_icmp_socket.h"

#include "ping/icmp_socket_fd.h"

#include <algorithm>
#include <cerrno>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Errors that the kernel also leaves on the socket when it queues an ICMP
// error (the conversions of its ICMP error handling for ping sockets). A
// normal receive reports such a pending error once in place of data; the
// entry itself waits on the error queue.
bool isPendingIcmpError(int error) {
    switch (error) {
    case EHOSTUNREACH: case ENETUNREACH: case ENOPROTOOPT: case ECONNREFUSED: case EMSGSIZE:
    case EOPNOTSUPP: case EHOSTDOWN: case ENONET: case EACCES: case EREMOTEIO: case EPROTO:
        return true;
    default:
        return false;
    }
}

QueuedIcmpError::Origin originOf(uint8_t origin) {
    switch (origin) {
    case SO_EE_ORIGIN_ICMP: return QueuedIcmpError::icmp;
    case SO_EE_ORIGIN_LOCAL: return QueuedIcmpError::local;
    default: return QueuedIcmpError::other;
    }
}

class DatagramIcmpSocket final : public IcmpSocketFd {
public:
    using IcmpSocketFd::IcmpSocketFd;

    int receive(uint8_t* buffer, size_t capacity, ReceivedDatagram& datagram) override {
        datagram = ReceivedDatagram{};
        // Errors first: a waiting one also makes the normal receive fail.
        const int queued = receiveWith(MSG_ERRQUEUE, buffer, capacity, datagram);
        if (queued != -EAGAIN) {
            return queued;
        }
        const int received = receiveWith(0, buffer, capacity, datagram);
        return received < 0 && isPendingIcmpError(-received) ? -EAGAIN : received;
    }

    bool deliversIpHeader() const override { return false; }

    uint16_t useIdentifier(uint16_t /*wanted*/) override {
        // The socket's port is the identifier, in the byte order of the wire;
        // our requests read their identifier low byte first.
        sockaddr_in own{};
        socklen_t length = sizeof own;
        (void)::getsockname(fd(), reinterpret_cast<sockaddr*>(&own), &length);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&own.sin_port);
        return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    }

private:
    int receiveWith(int flags, uint8_t* buffer, size_t capacity, ReceivedDatagram& datagram) {
        sockaddr_in from{};
        iovec data{};
        data.iov_base = buffer;
        data.iov_len = capacity;
        alignas(cmsghdr) uint8_t control[256];
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t received = ::recvmsg(fd(), &message, flags | MSG_DONTWAIT);
        if (received < 0) {
            return errno == EWOULDBLOCK ? -EAGAIN : -errno;
        }
        datagram.sender = from.sin_addr.s_addr;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level != IPPROTO_IP) {
                continue;
            }
            if (c->cmsg_type == IP_TTL) {
                int ttl = 0;
                std::copy_n(CMSG_DATA(c), sizeof ttl, reinterpret_cast<uint8_t*>(&ttl));
                datagram.ttl = ttl;
            } else if (c->cmsg_type == IP_RECVERR) {
                takeQueuedError(*c, datagram);
            }
        }
        return static_cast<int>(received);
    }

    static void takeQueuedError(const cmsghdr& c, ReceivedDatagram& datagram) {
        sock_extended_err error{};
        sockaddr_in offender{};
        const uint8_t* data = CMSG_DATA(&c);
        std::copy_n(data, sizeof error, reinterpret_cast<uint8_t*>(&error));
        datagram.queuedError = true;
        datagram.error.origin = originOf(error.ee_origin);
        datagram.error.type = error.ee_type;
        datagram.error.code = error.ee_code;
        datagram.sender = 0;
        if (c.cmsg_len >= CMSG_LEN(sizeof error + sizeof offender)) {
            std::copy_n(data + sizeof error, sizeof offender, reinterpret_cast<uint8_t*>(&offender));
            if (offender.sin_family == AF_INET) {
                datagram.sender = offender.sin_addr.s_addr;
            }
        }
    }
};

bool enable(int fd, int option) {
    const int on = 1;
    return ::setsockopt(fd, IPPROTO_IP, option, &on, sizeof on) == 0;
}

}  // namespace

std::unique_ptr<IcmpSocket> openDatagramIcmpSocket(int& error) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    // Bound at once, so that the identifier (the port) is known before the
    // first request.
    sockaddr_in any{};
    any.sin_family = AF_INET;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 || !enable(fd, IP_RECVTTL) ||
        !enable(fd, IP_RECVERR)) {
        error = errno;
        ::close(fd);
        return nullptr;
    }
    error = 0;
    return std::make_unique<DatagramIcmpSocket>(fd);
}
