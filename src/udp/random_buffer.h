#pragma once
// The fill of the test and echo buffers: the same bytes on every call.
#include <cstddef>
#include <cstdint>
#include <memory>

// size bytes (at least 1): byte 0 is 0, the rest the low bytes of rand()
// after srand(1). nullptr when memory is short.
std::unique_ptr<uint8_t[]> randomBuffer(size_t size);
