#pragma once
// Every text of the UDP throughput test. They go straight to standard
// output (or, for warnings and errors, standard error), never to the log.
#include <cstdint>
#include <string>

// Receiver.
constexpr const char* kReceiverReadyText = "UDP receiver ready to receive.\n";
constexpr const char* kConnectionEstablishedText = "UDP connection established ... ";
constexpr const char* kConnectionEndedText = "ready.\n";

// Transmitter.
constexpr const char* kTransmitterStartedText = "\nUDP connection started.";
std::string dataSizeText(int32_t length);
constexpr const char* kTransmitterClosedText = "\nUDP connection closed.\n";

// The step names of the fatal exits that differ between the two ends.
constexpr const char* kReceiverHostUnknown = "Host not found";
constexpr const char* kTransmitterHostUnknown = "Host no found";
constexpr const char* kTimerThreadFailed = "Timer Tread could not be created";

// "\nTransfer time:%dms  " with real milliseconds.
std::string transferTimeText(int32_t milliseconds);

// The echo count from which a loop of loopSec seconds moved 100 KByte per
// nominal second: from there on the rate is shown in KByte/s.
int64_t kilobyteThreshold(int32_t loopSec, int32_t length);

// The loop's rate from echoes datagrams of length bytes in units of 1/1024 s:
// "  %.0f KByte/s" from the threshold on, "  %.0f Byte/s" below it.
std::string rateText(int32_t length, int32_t echoes, int32_t units, int32_t loopSec);

// Why a -p value is refused, and what to give instead.
std::string portRangeErrorText(int32_t port);

// The one warning (with -v) about datagrams from anyone but the peer.
std::string foreignSenderText(const std::string& sender, int32_t senderPort, const std::string& peer);
