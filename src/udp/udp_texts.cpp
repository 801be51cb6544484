/*
 * Builds the printf-style texts of the UDP test and decides whether a loop's rate is shown in
 * KByte/s or Byte/s.
 */
#include "udp/udp_texts.h"

#include "app/text_format.h"
#include "udp/udp_wire.h"

std::string dataSizeText(int32_t length) { return formatText("\nUDP data size %d bytes: ", length); }

std::string transferTimeText(int32_t milliseconds) {
    return formatText("\nTransfer time:%dms  ", milliseconds);
}

// 102400 bytes is 100 KByte per second of loop; dividing by the datagram length gives the echo
// count that carries it. For example, loopSec 2 and length 1000 give 204800 / 1000 = 204 echoes.
int64_t kilobyteThreshold(int32_t loopSec, int32_t length) {
    // 64-bit: loop times above 20 971 s would overflow 32 bits.
    return static_cast<int64_t>(loopSec) * 102400 / length;
}

std::string rateText(int32_t length, int32_t echoes, int32_t units, int32_t loopSec) {
    // units are 1/1024 s, so bytes / units is KByte/s; 1024 echoes of 100 bytes in 1024 units
    // reach the threshold of 1024 and give "  100 KByte/s".
    const double bytes = static_cast<double>(length) * echoes;
    // A loop shorter than one unit is counted as one, so the rate stays finite.
    const double divisor = units > 0 ? units : 1;
    if (echoes >= kilobyteThreshold(loopSec, length)) {
        return formatText("  %.0f KByte/s", bytes / divisor);
    }
    // Below the threshold the same quotient is multiplied by 1024; 100 echoes of 100 bytes in 1024
    // units give "  10000 Byte/s".
    return formatText("  %.0f Byte/s", bytes * 1024.0 / divisor);
}

std::string portRangeErrorText(int32_t port) {
    return formatText("\nError: UDP port %d cannot be used: give -p a port from %d to %d "
                      "(the echoes come back on the port + 1).\n",
                      port, kLowestTestPort, kHighestTestPort);
}

std::string foreignSenderText(const std::string& sender, int32_t senderPort, const std::string& peer) {
    return formatText("\nWarning: UDP datagram from %s port %d ignored: only %s takes part in this test.",
                      sender.c_str(), senderPort, peer.c_str());
}
