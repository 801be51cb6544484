/*
 * Prepares IP list mode in a fixed order: it rejects -c and -r, warns about ignored -n and -x,
 * opens and reads the list, derives pingsPerLoop, checks the list size, and writes the DNS cache
 * when one was asked for. Every message goes to standard error through tell. Each failure ends the
 * process with its own exit code, and an empty list ends it through showHelp. prepareIpList
 * therefore returns only with a non-empty list and no cache request. setPingsPerLoop must run
 * before checkListSize, which reads the value it sets.
 */
#include "app/ip_list_steps.h"

#include "app/console.h"
#include "app/help.h"
#include "app/text_format.h"
#include "iplist/dns_cache.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

void tell(const std::string& text) { std::fputs(text.c_str(), stderr); }

// Because this is [[noreturn]], callers such as readListFile need no path that continues after an
// error.
[[noreturn]] void endWith(const std::string& text, int code) {
    tell(text);
    endProcess(code);
}

void checkModeCombination(const PingSettings& s) {
    if (s.udpTransmitter) {
        endWith("\nError: option -c incompatible with IP list mode (-b)", kExitIpListIncompatible);
    }
    if (s.udpReceiver) {
        endWith("\nError: option -r incompatible with IP list mode (-b)", kExitIpListIncompatible);
    }
}

void warnIgnoredOptions(const PingSettings& s) {
    if (!s.verbose) {
        return;
    }
    if (s.pingsPerLoopGiven) {
        tell("\nWarning: option -n ignored in IP list mode (-b), value determined by list");
    }
    if (s.addressIncrement != 0) {
        tell("\nWarning: option -x ignored in IP list mode (-b), IPs determined by list");
    }
}

void readListFile(PingSettings& s, IpList& list) {
    FileOption& file = s.ipListFile;
    // The whole name: a cut one could name a different file.
    file.stream = std::fopen(file.name.c_str(), "r");
    // A directory opens here but cannot be read: it is no list file either.
    struct stat info {};
    // fopen can succeed on a directory; such a stream is closed and nulled so that it takes the
    // same error path as a file that cannot be opened.
    if (file.stream != nullptr && fstat(fileno(file.stream), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file.stream);
        file.stream = nullptr;
    }
    if (file.stream == nullptr) {
        endWith(formatText("\nError: cannot open IP address list file for read access: %s", file.name.c_str()),
                kExitListFileUnreadable);
    }
    if (s.verbose) {
        tell(formatText("\nInformation: Begin reading IP list file %s", file.name.c_str()));
    }
    readIpList(list, file, s.verbose, s.debugMessages);
    // The stream is closed and reset to nullptr so that settings keeps no FILE* that is already
    // closed.
    std::fclose(file.stream);
    file.stream = nullptr;
}

void setPingsPerLoop(PingSettings& s, const IpList& list) {
    s.pingsPerLoop = static_cast<int32_t>(list.count);
    if (s.pingsPerAddress != 1) {
        // 32-bit arithmetic, as the loop counters that use it.
        s.pingsPerLoop = static_cast<int32_t>(list.count * static_cast<uint32_t>(s.pingsPerAddress));
        if (s.verbose) {
            tell(formatText("\nInformation: no. of pings per loop adjusted to %d (because of -o %d)", s.pingsPerLoop,
                            s.pingsPerAddress));
        }
    }
}

void checkListSize(const PingSettings& s) {
    const char* name = s.ipListFile.name.c_str();
    // A list with no valid entry prints this error and then the IP list help, which ends the
    // process with exit code 5.
    if (s.pingsPerLoop == 0) {
        tell(formatText("\nError: IP list file %s contains no valid IP adresses.\n", name));
        showHelp(ipListHelpScreen);
    }
    if (s.pingsPerLoop == 1 && s.verbose) {
        tell(formatText("\nWarning: IP list file %s contains only 1 valid adress.", name));
    }
}

void writeCacheAndEnd(const PingSettings& s, const IpList& list) {
    // Once the cache file is written the process ends with kExitDnsCacheWritten, so no pings are
    // sent in this run.
    writeDnsCache(list, s.dnsCacheFile, s.ipListFile, s.verbose);
    tell("\nInformation: DNS Cache file has been written, no pings will be executed.");
    tell("\n             To use the DNS cache file, run Nelko with a command line like:");
    endWith(formatText("\n             nelko -b %s", s.dnsCacheFile.name.c_str()), kExitDnsCacheWritten);
}

}  // namespace

void prepareIpList(PingSettings& settings, IpList& list) {
    checkModeCombination(settings);
    warnIgnoredOptions(settings);
    readListFile(settings, list);
    setPingsPerLoop(settings, list);
    checkListSize(settings);
    if (settings.dnsCacheFile.given) {
        writeCacheAndEnd(settings, list);
    }
    // The verbose messages begin with "\n" but do not end with one, so this closes the last line
    // before pinging output starts.
    if (settings.verbose) {
        tell("\n");
    }
}
