/*
 * Wraps the socket calls of the UDP test so that callers never handle a failure. A bad port, an
 * unknown host, or a socket, send or receive error goes to the console's fatal exits. Only
 * "nothing for us right now" comes back, as -1. Addresses stay in network byte order from
 * resolvePeer through socketAddress; only the port is converted.
 */
#include "udp/udp_io.h"

#include "app/console.h"
#include "app/settings.h"
#include "platform/ipv4.h"
#include "udp/udp_texts.h"
#include "udp/udp_wire.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <sys/socket.h>

void requireTestPort(int32_t port) {
    if (testPortUsable(port)) {
        return;
    }
    // stdout is flushed first so that earlier output appears before the error; no socket exists
    // yet, so nothing is left open.
    std::fflush(stdout);
    std::fputs(portRangeErrorText(port).c_str(), stderr);
    endProcess(kExitFatal);
}

uint32_t resolvePeer(const std::string& host, const char* failureStep) {
    uint32_t address = 0;
    if (!resolveTarget(host, address)) {
        fatalError(failureStep);
    }
    return address;
}

int openUdpSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        fatalSocketError("socket()");
    }
    return fd;
}

sockaddr_in socketAddress(uint32_t address, int32_t port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    // The port is narrowed to 16 bits and put in network byte order, while the address is stored
    // exactly as given.
    result.sin_port = htons(static_cast<uint16_t>(port));
    result.sin_addr.s_addr = address;
    return result;
}

bool bindToAnyAddress(int socket, int32_t port) {
    const sockaddr_in local = socketAddress(htonl(INADDR_ANY), port);
    return ::bind(socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

void sendDatagram(int socket, const uint8_t* data, size_t length, const sockaddr_in& to) {
    // Sent unconnected: a connected UDP socket would turn an ICMP "port
    // unreachable" about an earlier datagram into a failure of the next send,
    // and a peer that is not (yet) listening is no reason to stop.
    const ssize_t sent = ::sendto(socket, data, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // A datagram that is only partly sent counts as a failure too.
    if (sent < 0 || static_cast<size_t>(sent) != length) {
        fatalSocketError("send()");
    }
}

long PeerFilter::receive(int socket, uint8_t* buffer, size_t size) {
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    // MSG_DONTWAIT makes the call return at once, so callers wait with waitReadable first.
    const ssize_t n = ::recvfrom(socket, buffer, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sender),
                                 &senderLength);
    if (n < 0) {
        // EINTR and EAGAIN mean that no datagram is available now, not that an error occurred.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
            return -1;
        }
        fatalSocketError("recv()");
    }
    // Only the sender's address is compared, not its port. A foreign datagram is still consumed,
    // so it cannot block the queue, and warned_ limits the -v report to the first one per filter.
    if (sender.sin_family != AF_INET || !fromPeer(sender.sin_addr.s_addr, peer_)) {
        if (pingSettings.verbose && !warned_) {
            warned_ = true;
            std::fputs(foreignSenderText(dottedAddress(sender.sin_addr.s_addr), ntohs(sender.sin_port),
                                         dottedAddress(peer_))
                           .c_str(),
                       stderr);
            std::fflush(stderr);
        }
        return -1;
    }
    return static_cast<long>(n);
}

void showText(const std::string& text) {
    // Flushed at once, because some texts, such as "UDP connection established ... ", end without
    // a newline while the test runs.
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}
