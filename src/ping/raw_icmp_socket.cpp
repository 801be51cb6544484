#include "ping/raw_icmp_socket.h"

#include "app/console.h"
#include "app/text_format.h"
#include "ping/wait_readable.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class RawIcmpSocket final : public IcmpSocket {
public:
    explicit RawIcmpSocket(int fd) : fd_(fd) {}
    ~RawIcmpSocket() override { close(); }

    int sendTo(const uint8_t* message, size_t length, uint32_t address) override {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = address;
        const ssize_t sent = ::sendto(fd_, message, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        return sent < 0 ? -errno : static_cast<int>(sent);
    }

    int32_t waitReadable(int32_t ms) override { return ::waitReadable(fd_, ms); }

    int receive(uint8_t* buffer, size_t capacity, uint32_t& sender) override {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received =
            ::recvfrom(fd_, buffer, capacity, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (received < 0) {
            return -errno;
        }
        sender = from.sin_addr.s_addr;
        return static_cast<int>(received);
    }

    bool deliversIpHeader() const override { return true; }

    bool close() override {
        if (fd_ < 0) {
            return true;
        }
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// A raw ICMP socket sees every ICMP datagram of the host, our own echo
// requests to local targets included. Letting only replies and the errors
// that can quote a request through spares a wake-up per foreign message.
void keepOnlyAnswers(int fd) {
    icmp_filter filter{};
    filter.data = ~((1u << ICMP_ECHOREPLY) | (1u << ICMP_DEST_UNREACH) | (1u << ICMP_SOURCE_QUENCH) |
                    (1u << ICMP_REDIRECT) | (1u << ICMP_TIME_EXCEEDED) | (1u << ICMP_PARAMETERPROB));
    // Without the filter everything still works, only with more wake-ups.
    (void)::setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
}

std::string executablePath() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return "nelko";
    }
    return std::string(path, static_cast<size_t>(length));
}

}  // namespace

std::string rawSocketPrivilegeHint(const std::string& path) {
    return formatText("Hint: run as root, or grant the raw-socket capability: sudo setcap cap_net_raw+ep %s\n",
                      path.c_str());
}

std::unique_ptr<IcmpSocket> openRawIcmpSocket() {
    const int fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (fd < 0) {
        const int error = errno;
        if (error == EPERM || error == EACCES) {
            flushAllOutput();
            std::fputs(fatalSocketErrorText("socket()", error).c_str(), stderr);
            std::fputs(rawSocketPrivilegeHint(executablePath()).c_str(), stderr);
            endProcess(kExitFatal);
        }
        fatalSocketError("socket()");
    }
    keepOnlyAnswers(fd);
    return std::make_unique<RawIcmpSocket>(fd);
}
