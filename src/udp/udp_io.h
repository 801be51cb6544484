#pragma once
// Socket and screen I/O shared by the receiver and the transmitter. Every
// failure ends the process (exit code 9) with the step's name.
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <string>

// Ends the process with a clear error unless port and port + 1 are usable;
// called before any socket is opened.
void requireTestPort(int32_t port);

// The peer's address (network byte order) from a dotted address or a host
// name; an unknown host ends the process with failureStep.
uint32_t resolvePeer(const std::string& host, const char* failureStep);

// An IPv4 UDP socket, or the fatal exit "socket()".
int openUdpSocket();

sockaddr_in socketAddress(uint32_t address, int32_t port);

// Binds the socket to port on every local address.
bool bindToAnyAddress(int socket, int32_t port);

// Sends the whole datagram or ends the process with "send()".
void sendDatagram(int socket, const uint8_t* data, size_t length, const sockaddr_in& to);

// Reads datagrams and keeps only those of the peer: whatever another host
// sends is dropped unseen, and with -v the first such datagram is reported.
class PeerFilter {
public:
    explicit PeerFilter(uint32_t peerAddress) : peer_(peerAddress) {}
    // The length of the peer's waiting datagram, read into buffer; -1 when
    // none was read (nothing waiting, or another sender's datagram dropped).
    // A receive error ends the process with "recv()".
    long receive(int socket, uint8_t* buffer, size_t size);

private:
    uint32_t peer_;
    bool warned_ = false;
};

// Writes a text of the UDP test to standard output at once.
void showText(const std::string& text);
