#pragma once
#include <string>

// UDP transmitter: timed measuring loops against the receiver on host.
void runUdpTransmitter(const std::string& host);
