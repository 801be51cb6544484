/*
 * Reads one line with getc a character at a time, keeping at most kMaxKeptLineLength characters
 * before any NUL while counting all of them in length.
 */
#include "iplist/text_line_reader.h"

bool readTextLine(std::FILE* stream, std::string& line) {
    line.clear();
    size_t length = 0;  // characters of the line read so far, kept or not
    bool endOfText = false;
    int c;
    while ((c = std::getc(stream)) != EOF) {
        if (c == '\n') {
            // The CR is stripped only when the whole line was kept; after a NUL or a cut, the last
            // kept character is not the line's end.
            if (length > 0 && length == line.size() && line.back() == '\r') {
                line.pop_back();
            }
            return true;
        }
        if (c == '\0') {
            endOfText = true;
        }
        if (!endOfText && line.size() < kMaxKeptLineLength) {
            line.push_back(static_cast<char>(c));
        }
        ++length;
    }
    // An unterminated last line still counts when it had any character, even if none was kept.
    return length > 0;
}
