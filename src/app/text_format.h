#pragma once
// printf-style formatting into a std::string: the one way texts are made, so
// that each text of the program can be checked by a table test.
#include <string>

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
