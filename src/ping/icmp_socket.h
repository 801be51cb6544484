#pragma once
// The socket the echo exchange talks through. The monitor sees only this
// interface, so that its loop runs in tests against a scripted socket and
// another kind of ICMP socket can be added beside the raw one.
#include <cstddef>
#include <cstdint>
#include <memory>

class IcmpSocket {
public:
    virtual ~IcmpSocket() = default;

    // Sends one ICMP message to address (network byte order): the number of
    // bytes sent, or -errno.
    virtual int sendTo(const uint8_t* message, size_t length, uint32_t address) = 0;

    // Waits until a datagram can be read, at most ms milliseconds: 0 when
    // nothing arrived in time, else the milliseconds still left (at least 1).
    virtual int32_t waitReadable(int32_t ms) = 0;

    // Receives one datagram into buffer: its length (never more than
    // capacity), or -errno. sender gets its source address (network order).
    virtual int receive(uint8_t* buffer, size_t capacity, uint32_t& sender) = 0;

    // True when received datagrams start with their IPv4 header (raw socket).
    virtual bool deliversIpHeader() const = 0;

    // Lets only echo replies with this identifier and ICMP error messages
    // reach the receive queue, where the socket can filter; the classifier
    // still checks every datagram. Sockets that get only their own replies
    // need nothing.
    virtual void acceptOnlyIdentifier(uint16_t /*identifier*/) {}

    // Closes the socket; false (with errno) when closing failed.
    virtual bool close() = 0;
};

// Sends that fail because the way to the target is down: the loss this tool
// measures, not a reason to stop.
bool isNetworkDownError(int error);

// An ICMP socket that was opened before the monitor started (for example
// while the process still had the privilege to open it). runPingMonitor takes
// it when present and opens a raw socket itself otherwise.
void setAcquiredIcmpSocket(std::unique_ptr<IcmpSocket> socket);
std::unique_ptr<IcmpSocket> takeAcquiredIcmpSocket();
