#pragma once
// The socket the echo exchange talks through. The monitor sees only this
// interface, so that its loop runs in tests against a scripted socket and
// the raw and the datagram ICMP socket serve it alike.
#include "ping/echo_packet.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// What a receive delivered beside the bytes.
struct ReceivedDatagram {
    // Source address (network order); of a queued error the host that sent it.
    uint32_t sender = 0;
    // TTL of the datagram when the socket hands it out beside the bytes;
    // -1 when the bytes carry it in their IPv4 header.
    int ttl = -1;
    // An entry of the socket's error queue: the bytes are the request that
    // the error quotes, from its ICMP header on.
    bool queuedError = false;
    QueuedIcmpError error;
};

class IcmpSocket {
public:
    virtual ~IcmpSocket() = default;

    // Sends one ICMP message to address (network byte order): the number of
    // bytes sent, or -errno.
    virtual int sendTo(const uint8_t* message, size_t length, uint32_t address) = 0;

    // Waits until a datagram can be read, at most ms milliseconds: 0 when
    // nothing arrived in time, else the milliseconds still left (at least 1).
    virtual int32_t waitReadable(int32_t ms) = 0;

    // Receives one datagram or queued error into buffer: its length (never
    // more than capacity), or -errno; -EAGAIN when there was nothing after all.
    virtual int receive(uint8_t* buffer, size_t capacity, ReceivedDatagram& datagram) = 0;

    // True when received datagrams start with their IPv4 header (raw socket).
    virtual bool deliversIpHeader() const = 0;

    // The identifier our requests carry on the wire when we ask for wanted:
    // wanted itself, or the socket's own where the kernel sets it. Lets only
    // echo replies with it and ICMP error messages reach the receive queue
    // where the socket can filter; the classifier still checks every
    // datagram. Sockets that get only their own replies need no filter.
    virtual uint16_t useIdentifier(uint16_t wanted) { return wanted; }

    // Closes the socket; false (with errno) when closing failed.
    virtual bool close() = 0;
};

// Sends that fail because the way to the target is down: the loss this tool
// measures, not a reason to stop.
bool isNetworkDownError(int error);

// An ICMP socket that was opened before the monitor started (for example
// while the process still had the privilege to open it). runPingMonitor takes
// it when present and opens one itself otherwise.
void setAcquiredIcmpSocket(std::unique_ptr<IcmpSocket> socket);
std::unique_ptr<IcmpSocket> takeAcquiredIcmpSocket();
