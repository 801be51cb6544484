#include "udp/random_buffer.h"

#include <cstdlib>
#include <new>

std::unique_ptr<uint8_t[]> randomBuffer(size_t size) {
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]);
    if (!buffer || size == 0) {
        return buffer;
    }
    // Seeded on every call, so that all buffers begin with the same bytes.
    std::srand(1);
    buffer[0] = 0;
    for (size_t i = 1; i < size; ++i) {
        buffer[i] = static_cast<uint8_t>(std::rand() & 0xFF);
    }
    return buffer;
}
