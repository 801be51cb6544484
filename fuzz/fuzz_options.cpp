// The option parser over arbitrary argument vectors: the input is split
// into words at NUL bytes, after the program name.
#include "app/options.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxWords = 64;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // -f creates its file while parsing, wherever the argument points: an
    // input that could name it is not parsed at all.
    if (std::memchr(data, 'f', size) != nullptr) {
        return 0;
    }
    std::vector<std::string> words{"nelko"};
    std::string word;
    for (size_t i = 0; i < size && words.size() < kMaxWords; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (words.size() < kMaxWords) {
        words.push_back(word);
    }
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    resetOptionParser();
    reportOptionErrors = false;
    PingSettings settings;
    const CommandLineOutcome outcome = parseCommandLine(argc, argv.data(), settings);

    require(optionIndex >= 1 && optionIndex <= argc);
    require(!settings.logFile.given && settings.logFile.stream == nullptr);
    if (outcome == CommandLineOutcome::accepted) {
        // What every mode relies on once the command line is accepted.
        require(settings.replyTimeoutMs != 0 && settings.pingsPerAddress >= 1 &&
                settings.pingsPerLoop >= 1);
        require(settings.payloadLength >= 4 && settings.payloadLength <= 65500);
        require(settings.loopTimeSec >= 0 && settings.addressIncrement >= 0 &&
                settings.retries >= 0 && settings.lostThreshold >= 0 &&
                settings.sendIntervalMs >= 0 && settings.maxLoops >= 0 &&
                settings.loopPauseSec >= 0);
        require(!(settings.udpReceiver && settings.udpTransmitter) && !settings.buildSuffix);
        require(settings.beepMode >= 0 && settings.beepMode <= 2);
        // The target word, or none in IP list mode.
        require(optionIndex == (settings.ipListFile.given ? argc : argc - 1));
    }
    return 0;
}
