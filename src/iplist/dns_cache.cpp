/*
 * Writes the DNS cache for the resolved list. It makes a replacement file, commits the header,
 * entries and trailer in a single call, and prints progress messages when verbose.
 */
#include "iplist/dns_cache.h"

#include "app/console.h"
#include "iplist/dns_cache_text.h"
#include "iplist/replacement_file.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr int kExitFileError = 7;

void printError(const std::string& text) { std::fputs(text.c_str(), stderr); }

}  // namespace

int writeDnsCache(const IpList& list, const FileOption& cacheFile, const FileOption& listFile, bool verbose) {
    const std::time_t now = std::time(nullptr);
    // Nothing is written and 0 is returned when the list has no active entry or no cache file was
    // given.
    if (list.active == 0 || !cacheFile.given) {
        return 0;
    }
    if (verbose) {
        printError(dnsCacheOpeningText(cacheFile.name));
    }
    ReplacementFile file;
    if (!createReplacementFile(cacheFile.name, file)) {
        printError(dnsCacheOpenErrorText(cacheFile.name));
        endProcess(kExitFileError);
    }
    std::tm local{};
    localtime_r(&now, &local);
    if (verbose) {
        printError(dnsCacheBeginText(cacheFile.name));
    }
    // The whole text is built in memory and committed at once.
    if (!commitReplacementFile(file, dnsCacheText(list, dnsCacheTimeStamp(local), listFile.name))) {
        printError(dnsCacheWriteErrorText(cacheFile.name));
        endProcess(kExitFileError);
    }
    // Reported only once the file is complete and in place.
    if (verbose) {
        printError(dnsCacheFinishedText(list.count));
    }
    // This is the count of entry lines, one for each list entry.
    return static_cast<int>(list.count);
}
