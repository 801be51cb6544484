#include "udp/udp_transmitter.h"

#include "app/console.h"

void runUdpTransmitter(const std::string&) { fatalError("UDP transmitter"); }
