// How long the IP list mode takes before pinging could start: reading an
// 8192-entry numeric list (no name lookups) and writing its DNS cache file.
// Prints the best and median of several rounds in milliseconds.
#include "iplist/dns_cache.h"
#include "iplist/ip_list.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Report sorts the times and takes the middle element; with 15 rounds that is index 7, the eighth
// fastest.
constexpr int kRounds = 15;

std::string numericList() {
    std::string text = "# generated list of numeric addresses\n";
    for (uint32_t i = 1; i <= ipListCapacity; ++i) {
        text += "10." + std::to_string(i >> 16) + "." + std::to_string((i >> 8) & 255) + "." +
                std::to_string(i & 255) + "   # host " + std::to_string(i) + "\n";
    }
    return text;
}

// The vector is taken by value and sorted in place. front() and ms[size/2] need a non-empty
// vector, which kRounds > 0 guarantees.
void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s best %7.3f ms   median %7.3f ms   (%d rounds)\n", what, ms.front(), ms[ms.size() / 2],
                static_cast<int>(ms.size()));
}

}  // namespace

int main() {
    // mkdtemp overwrites the trailing XXXXXX in place, so the template must be a writable array
    // rather than a pointer to a literal.
    char dir[] = "/tmp/nelko-iplist-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string listPath = std::string(dir) + "/hosts.txt";
    const std::string cachePath = std::string(dir) + "/cache.txt";
    {
        std::FILE* out = std::fopen(listPath.c_str(), "w");
        const std::string text = numericList();
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }

    FileOption listFile;
    listFile.given = true;
    listFile.name = listPath;
    FileOption cacheFile;
    cacheFile.given = true;
    cacheFile.name = cachePath;
    // One heap-allocated list is reused by every round.
    auto list = std::make_unique<IpList>();

    std::vector<double> readMs;
    std::vector<double> writeMs;
    for (int round = 0; round < kRounds; ++round) {
        // The list is reopened each round so that reading starts at the beginning of the file.
        // Opening and closing fall outside the timed span.
        listFile.stream = std::fopen(listPath.c_str(), "r");
        uint64_t start = monotonicNs();
        // With verbose and debug false, no messages are printed into the timed span.
        const uint32_t count = readIpList(*list, listFile, false, false);
        readMs.push_back(static_cast<double>(monotonicNs() - start) / 1e6);
        std::fclose(listFile.stream);
        // A short count means entries were dropped; the run fails instead of reporting a time for
        // less work.
        if (count != ipListCapacity) {
            std::fprintf(stderr, "read %u entries instead of %u\n", count, ipListCapacity);
            return 1;
        }
        start = monotonicNs();
        // Only the cache write is timed here, and each round overwrites the same cache file.
        writeDnsCache(*list, cacheFile, listFile, false);
        writeMs.push_back(static_cast<double>(monotonicNs() - start) / 1e6);
    }
    report("read 8192-entry numeric list", readMs);
    report("write its DNS cache file (synced)", writeMs);

    // Both files are removed first, because rmdir removes only an empty directory.
    std::remove(cachePath.c_str());
    std::remove(listPath.c_str());
    rmdir(dir);
    return 0;
}
