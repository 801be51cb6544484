// The classifier of received datagrams over arbitrary bytes. The first six
// bytes choose the awaited identifier, sequence and payload length; the
// rest is the datagram as a raw ICMP socket delivers it.
#include "ping/echo_packet.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool isKnownResult(EchoResult r) {
    if (r == EchoIgnoredForeign || r == EchoIgnoredIcmp || r == EchoIgnoredShort ||
        r == EchoOk || r == EchoCorrupted) {
        return true;
    }
    return (r >= EchoUnreachable && r <= EchoUnreachable + 0xFF) || r == EchoSourceQuench ||
           r == EchoRedirect || r == EchoTimeExceeded || r == EchoParameterProblem;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kChoice = 6;
    if (size < kChoice) {
        return 0;
    }
    const auto identifier = static_cast<uint16_t>(data[0] | data[1] << 8);
    const auto sequence = static_cast<uint16_t>(data[2] | data[3] << 8);
    // The monitor only ever asks with a length of 4..65500.
    const int32_t payloadLength = 4 + (data[4] | data[5] << 8) % (kMaxPayloadLength - 3);

    // A buffer of exactly the received length, so that reading past it is caught.
    const std::vector<uint8_t> datagram(data + kChoice, data + size);
    EchoFields fields;
    const EchoResult result = classifyIpDatagram(datagram.data(), datagram.size(), identifier,
                                                 sequence, payloadLength, fields);
    require(result != EchoTimeout && isKnownResult(result));
    return 0;
}
