#pragma once
// Reads a text file line by line, whole lines whatever their length.
#include <cstdio>
#include <string>

// The most characters of one line that are kept; the rest of a longer line
// is read and dropped, so that a file without line ends cannot exhaust memory.
// Far above anything a list line needs (a host name has at most 253).
constexpr size_t kMaxKeptLineLength = 4096;

// Reads the next line into line, without its line end: a line feed, or a
// carriage return and line feed. The text ends at its first NUL character,
// as a text line does. False at the end of the file or on a read error when
// nothing was read.
bool readTextLine(std::FILE* stream, std::string& line);
