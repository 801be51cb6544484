#pragma once
// What the raw and the datagram ICMP socket share: one descriptor, sends to
// an IPv4 address, waits with select, closes once.
#include "ping/icmp_socket.h"

class IcmpSocketFd : public IcmpSocket {
public:
    explicit IcmpSocketFd(int fd) : fd_(fd) {}
    ~IcmpSocketFd() override { close(); }
    IcmpSocketFd(const IcmpSocketFd&) = delete;
    IcmpSocketFd& operator=(const IcmpSocketFd&) = delete;

    int sendTo(const uint8_t* message, size_t length, uint32_t address) override;
    int32_t waitReadable(int32_t ms) override;
    bool close() override;

protected:
    int fd() const { return fd_; }

private:
    int fd_;
};
