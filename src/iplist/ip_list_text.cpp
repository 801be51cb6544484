/*
 * Builds the reader's standard error messages as text through formatText; none of these functions
 * writes anything itself.
 */
#include "iplist/ip_list_text.h"

#include "app/text_format.h"

#include <cstring>

std::string nameResolutionNotice() {
    return "\nInformation: Alphanumerical host address(es) found. Resolving may take time.";
}

std::string unresolvedLineText(const std::string& fileName, int lineNumber, const std::string& token) {
    return formatText("\nError: Unresolved host address in file %s, line %d (will be ignored): \"%s\"",
                      fileName.c_str(), lineNumber, token.c_str());
}

std::string ipListDebugText(int lineNumber, uint32_t entryNumber, IpListLineKind kind, uint32_t address,
                            const std::string& text) {
    unsigned char b[4];
    std::memcpy(b, &address, sizeof b);
    return formatText("\nDebug: Line %4d: IP %4u (%5s): %3d.%3d.%3d.%3d: \"%s\"", lineNumber, entryNumber,
                      ipListKindWord(kind), b[0], b[1], b[2], b[3], text.c_str());
}

std::string validCountText(uint32_t count) {
    return formatText("\nInformation: no. of valid IP addresses in file: %u", count);
}

std::string listLimitWarning(uint32_t capacity) {
    return formatText("\nWarning: max. no.de_count of IP addresses reached (%u), rest of file ignored", capacity);
}
