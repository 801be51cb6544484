#include "udp/udp_receiver.h"

#include "app/console.h"

void runUdpReceiver(const std::string&) { fatalError("UDP receiver"); }
