#pragma once
#include <string>

// UDP echo receiver: echoes the datagrams of the transmitter on host back to
// its port p + 1 until the end datagram or a key.
void runUdpReceiver(const std::string& host);
