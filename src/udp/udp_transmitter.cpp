#include "udp/udp_transmitter.h"

#include "app/console.h"
#include "app/settings.h"
#include "ping/wait_readable.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "udp/random_buffer.h"
#include "udp/udp_io.h"
#include "udp/udp_texts.h"
#include "udp/udp_timing.h"
#include "udp/udp_wire.h"

#include <atomic>
#include <unistd.h>

namespace {

// Raised by the timer thread when the current loop's time is up. Static, so
// that a timer abandoned after a key never outlives it.
std::atomic<bool> testTimeUp{false};

class Transmitter {
public:
    Transmitter(uint32_t peer, int32_t port, const uint8_t* data, size_t length, uint8_t* echoBuffer)
        : data_(data), length_(length), echoBuffer_(echoBuffer), filter_(peer),
          destination_(socketAddress(peer, port)) {}

    void open(int32_t port) {
        sendSocket_ = openUdpSocket();
        echoSocket_ = openUdpSocket();
        if (!bindToAnyAddress(echoSocket_, port + 1)) {
            fatalSocketError("connect()");
        }
    }

    // Runs the measuring loops; a key or a stop signal ends them after the
    // current loop's report.
    void measure(const LoopPlan& plan) {
        for (int64_t loop = 0; plan.endless || loop < plan.loops; ++loop) {
            if (measureLoop(plan.loopSec)) {
                break;
            }
        }
    }

    // The empty datagram tells the receiver that the test is over.
    void finish() {
        sendDatagram(sendSocket_, data_, 0, destination_);
        ::close(echoSocket_);
        ::close(sendSocket_);
    }

private:
    // One loop of loopSec seconds and its report; true when a key ended it.
    bool measureLoop(int32_t loopSec) {
        int32_t echoes = 0;
        bool abort = false;
        if (!startTestTimer(loopSec, testTimeUp)) {
            fatalError(kTimerThreadFailed);
        }
        const uint64_t start = monotonicNs();
        while (!testTimeUp.load()) {
            sendDatagram(sendSocket_, data_, length_, destination_);
            waitMs(static_cast<uint32_t>(pingSettings.sendIntervalMs));
            // At most one echo per cycle; late ones count in the next loop.
            if (waitReadable(echoSocket_, pingSettings.replyTimeoutMs) != 0 &&
                filter_.receive(echoSocket_, echoBuffer_, kMaxUdpPayload) >= 0) {
                ++echoes;
            }
            if (pollKey() != kNoKey || stopRequested()) {
                abort = true;
                break;
            }
        }
        const uint64_t now = monotonicNs();
        const int32_t units = elapsedUnits(start, now, kNanosecondsPerSecond, 1024);
        const int32_t milliseconds = elapsedUnits(start, now, kNanosecondsPerSecond, 1000);
        if (units == -1 || milliseconds == -1) {
            fatalError("Timing failed");
        }
        const auto length = static_cast<int32_t>(length_);
        showText(transferTimeText(milliseconds) + rateText(length, echoes, units, loopSec));
        return abort;
    }

    const uint8_t* data_;
    size_t length_;
    uint8_t* echoBuffer_;
    PeerFilter filter_;
    sockaddr_in destination_;
    int sendSocket_ = -1;
    int echoSocket_ = -1;
};

}  // namespace

void runUdpTransmitter(const std::string& host) {
    const int32_t port = pingSettings.udpPort;
    requireTestPort(port);
    const int32_t length = pingSettings.payloadLength;
    const auto data = randomBuffer(static_cast<size_t>(length));
    const auto echoBuffer = randomBuffer(kMaxUdpPayload);
    if (!data || !echoBuffer) {
        fatalError("malloc()");
    }
    const uint32_t peer = resolvePeer(host, kTransmitterHostUnknown);
    Transmitter transmitter(peer, port, data.get(), static_cast<size_t>(length), echoBuffer.get());
    transmitter.open(port);
    showText(kTransmitterStartedText + dataSizeText(length));
    transmitter.measure(planLoops(pingSettings));
    transmitter.finish();
    showText(kTransmitterClosedText);
}
