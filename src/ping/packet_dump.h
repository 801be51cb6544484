#pragma once
// Packet dumps (-d, Ctrl-O): straight to standard output, never to the log.
#include <cstddef>
#include <cstdint>
#include <string>

// "\n0x%4.4x: " before every eighth byte, "0x%2.2x " per byte, then "\n".
std::string hexDumpText(const uint8_t* bytes, size_t count);

void hexDump(const uint8_t* bytes, size_t count);
