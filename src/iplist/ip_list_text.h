#pragma once
// The messages of the IP list reader, all for standard error; each begins
// with its line break.
#include "iplist/ip_list_line.h"

#include <cstdint>
#include <string>

std::string nameResolutionNotice();
std::string unresolvedLineText(const std::string& fileName, int lineNumber, const std::string& token);
// entryNumber is the 1-based number the line's entry has or would have;
// address is what the working slot holds after the line.
std::string ipListDebugText(int lineNumber, uint32_t entryNumber, IpListLineKind kind, uint32_t address,
                            const std::string& text);
std::string validCountText(uint32_t count);
std::string listLimitWarning(uint32_t capacity);
