#include "ping/raw_icmp_socket.h"

#include "ping/icmp_socket_fd.h"

#include <cerrno>
#include <linux/filter.h>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

class RawIcmpSocket final : public IcmpSocketFd {
public:
    using IcmpSocketFd::IcmpSocketFd;

    int receive(uint8_t* buffer, size_t capacity, ReceivedDatagram& datagram) override {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received =
            ::recvfrom(fd(), buffer, capacity, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0) {
            return -errno;
        }
        datagram = ReceivedDatagram{};
        datagram.sender = from.sin_addr.s_addr;
        return static_cast<int>(received);
    }

    bool deliversIpHeader() const override { return true; }

    // A raw ICMP socket gets a copy of every ICMP datagram of the host. Where
    // others ping hard (a flood ping on the same machine), their replies would
    // fill the receive queue and push our own replies out: the kernel drops
    // them before they are queued.
    uint16_t useIdentifier(uint16_t identifier) override {
        // The identifier is written low byte first; a 16-bit load reads the
        // first byte as the high one.
        const uint32_t asLoaded = static_cast<uint32_t>((identifier & 0xFF) << 8 | identifier >> 8);
        sock_filter program[] = {
            BPF_STMT(BPF_LDX | BPF_B | BPF_MSH, 0),                     // x = IPv4 header length
            BPF_STMT(BPF_LD | BPF_B | BPF_IND, 0),                      // a = ICMP type
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP_ECHOREPLY, 0, 2),  // not a reply: to the errors
            BPF_STMT(BPF_LD | BPF_H | BPF_IND, 4),                      // a = identifier
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, asLoaded, 5, 6),        // ours: accept, else drop
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP_DEST_UNREACH, 4, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP_SOURCE_QUENCH, 3, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ICMP_REDIRECT, 2, 0),
            BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, ICMP_TIME_EXCEEDED, 0, 2),  // below 11: drop
            BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, ICMP_PARAMETERPROB, 1, 0),  // above 12: drop
            BPF_STMT(BPF_RET | BPF_K, 0xFFFFFFFFu),                     // accept
            BPF_STMT(BPF_RET | BPF_K, 0),                               // drop
        };
        sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
        // Without the filter everything still works, only with more wake-ups.
        (void)::setsockopt(fd(), SOL_SOCKET, SO_ATTACH_FILTER, &filter, sizeof filter);
        return identifier;
    }
};

}  // namespace

std::unique_ptr<IcmpSocket> openRawIcmpSocket(int& error) {
    const int fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    error = 0;
    return std::make_unique<RawIcmpSocket>(fd);
}
