#include "udp/udp_receiver.h"

#include "app/console.h"
#include "app/settings.h"
#include "ping/wait_readable.h"
#include "platform/keyboard.h"
#include "platform/signals.h"
#include "udp/random_buffer.h"
#include "udp/udp_io.h"
#include "udp/udp_texts.h"
#include "udp/udp_wire.h"

#include <unistd.h>

namespace {

// The longest wait between two looks at the keyboard.
constexpr int32_t kKeyPollMs = 1000;

class EchoReceiver {
public:
    EchoReceiver(uint32_t peer, int32_t port, uint8_t* buffer)
        : buffer_(buffer), filter_(peer), echoAddress_(socketAddress(peer, port + 1)) {}

    void open(int32_t port) {
        receiveSocket_ = openUdpSocket();
        echoSocket_ = openUdpSocket();
        if (!bindToAnyAddress(receiveSocket_, port)) {
            fatalSocketError("connect()");
        }
    }

    void close() {
        ::close(echoSocket_);
        ::close(receiveSocket_);
    }

    // Serves one transmitter after another (with -t) until a key, a stop
    // signal or, without -t, the end of the first connection.
    void serve() {
        bool abort = false;
        do {
            showText(kReceiverReadyText);
            long length = awaitPeer();
            if (length < 0) {
                return;  // a key while idle: no connection to close
            }
            showText(kConnectionEstablishedText);
            count_ = 0;
            abort = serveConnection(length);
            showText(kConnectionEndedText);
        } while (pingSettings.continuous && !abort);
    }

private:
    // Waits for the peer's first datagram; -1 when a key (read and dropped)
    // or a stop signal ends the wait first.
    long awaitPeer() {
        for (;;) {
            const bool readable = waitReadable(receiveSocket_, kKeyPollMs) != 0;
            if (pollKey() != kNoKey || stopRequested()) {
                return -1;
            }
            if (readable) {
                const long length = receive();
                if (length >= 0) {
                    return length;
                }
            }
        }
    }

    // Echoes the peer's datagrams, the first already in hand, until the end
    // datagram or a key; true when a key or a stop signal ended it.
    bool serveConnection(long length) {
        for (;;) {
            if (length == 0) {
                break;
            }
            if (length > 0) {
                echo(static_cast<size_t>(length));
            }
            if (activeKeySource().keyWaiting() || stopRequested()) {
                break;
            }
            length = waitReadable(receiveSocket_, kKeyPollMs) != 0 ? receive() : -1;
        }
        return pollKey() != kNoKey || stopRequested();
    }

    long receive() { return filter_.receive(receiveSocket_, buffer_, kMaxUdpPayload); }

    void echo(size_t length) {
        writeEchoCount(buffer_, length, ++count_);
        sendDatagram(echoSocket_, buffer_, length, echoAddress_);
    }

    uint8_t* buffer_;
    PeerFilter filter_;
    sockaddr_in echoAddress_;
    int receiveSocket_ = -1;
    int echoSocket_ = -1;
    int32_t count_ = 0;
};

}  // namespace

void runUdpReceiver(const std::string& host) {
    const int32_t port = pingSettings.udpPort;
    requireTestPort(port);
    // Holds the longest datagram, so that each one is echoed whole.
    const auto buffer = randomBuffer(kMaxUdpPayload);
    if (!buffer) {
        fatalError("malloc()");
    }
    const uint32_t peer = resolvePeer(host, kReceiverHostUnknown);
    EchoReceiver receiver(peer, port, buffer.get());
    receiver.open(port);
    receiver.serve();
    receiver.close();
}
