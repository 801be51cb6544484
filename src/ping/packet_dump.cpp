/*
 * Formats bytes as hex text, eight per line after an offset label, and writes the text to standard
 * output.
 */
#include "ping/packet_dump.h"

#include <cstdio>

std::string hexDumpText(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // The reserve allows five characters per byte, nine per offset label (newline, 0x, four
    // digits, colon, space) and the final newline.
    text.reserve(count * 5 + count / 8 * 9 + 1);
    for (size_t i = 0; i < count; ++i) {
        if (i % 8 == 0) {
            char offset[32];
            std::snprintf(offset, sizeof offset, "\n0x%4.4zx: ", i);
            text += offset;
        }
        text += "0x";
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
        text += ' ';
    }
    text += '\n';
    return text;
}

void hexDump(const uint8_t* bytes, size_t count) {
    const std::string text = hexDumpText(bytes, count);
    std::fwrite(text.data(), 1, text.size(), stdout);
}
