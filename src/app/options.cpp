/*
 * Turns the command line into PingSettings with a getopt-like scanner. Its position lives in the
 * globals optionIndex and letterPosition, so calls must go in order from a fresh or reset state.
 * parseCommandLine takes letters from nextOption and passes each one with its argument to
 * applyOption, which converts numbers through optionNumber. It then checks that the expected
 * positional words remain and that valid accepts the values. Nothing here ends the process.
 */
#include "app/options.h"

#include "app/text_format.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <unistd.h>

const char* const optionString = "?hHtdqQsuaeEgkyYcrUvVBIx:n:w:l:p:z:i:m:o:f:T:N:Z:b:W:";

int optionIndex = 1;
int letterPosition = 1;
const char* optionArgument = nullptr;
int optionLetter = 0;
bool reportOptionErrors = true;

void resetOptionParser() {
    optionIndex = 1;
    letterPosition = 1;
    optionArgument = nullptr;
    optionLetter = 0;
    reportOptionErrors = true;
}

namespace {

// Loops because write may take only part of the buffer; each pass moves past the bytes already
// written.
void writeAll(const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = ::write(STDERR_FILENO, data, length);
        if (n <= 0) {
            return;  // standard error is gone: nothing left to tell anyone
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
}

// Unbuffered, so that the message stands before the help screen whatever
// the buffering of the standard streams.
void reportOptionError(const char* program, const char* message, char letter) {
    // With reporting off, errors still return '?' from nextOption; only the message is dropped.
    if (!reportOptionErrors) {
        return;
    }
    writeAll(program, std::strlen(program));
    writeAll(message, std::strlen(message));
    const char tail[2] = {letter, '\n'};
    writeAll(tail, sizeof tail);
}

// Moves to the next letter, or to the next word after the last letter.
void stepLetter(const char* word) {
    // Reads the letter after the current one, e.g. for "-tq" at 't' this sees 'q' and stays in the
    // word; at 'q' it sees the terminator and moves to the next word.
    ++letterPosition;
    if (word[letterPosition] == '\0') {
        ++optionIndex;
        letterPosition = 1;
    }
}

}  // namespace

int nextOption(int argc, char* const* argv, const char* options) {
    // Word-level checks apply only at the start of a word; inside a grouped word like "-tq" the
    // scan continues letter by letter.
    if (letterPosition == 1) {
        if (optionIndex >= argc || argv[optionIndex][0] != '-' || argv[optionIndex][1] == '\0') {
            return -1;
        }
        if (std::strcmp(argv[optionIndex], "--") == 0) {
            ++optionIndex;
            return -1;
        }
    }
    const char* word = argv[optionIndex];
    const char letter = word[letterPosition];
    optionLetter = static_cast<unsigned char>(letter);
    // ':' is excluded because in the option string it marks an argument, not a letter, so "-:" is
    // reported as illegal.
    const char* found = letter == ':' ? nullptr : std::strchr(options, letter);
    if (found == nullptr) {
        reportOptionError(argv[0], ": illegal option -- ", letter);
        stepLetter(word);
        return '?';
    }
    // The argument is either the rest of this word ("-n5" gives "5") or the whole next word ("-n
    // 5").
    if (found[1] == ':') {
        if (word[letterPosition + 1] != '\0') {
            optionArgument = word + letterPosition + 1;
        } else if (++optionIndex < argc) {
            optionArgument = argv[optionIndex];
        } else {
            reportOptionError(argv[0], ": option requires an argument -- ", letter);
            // optionIndex already equals argc here, so the next call returns -1 and parsing ends.
            letterPosition = 1;
            return '?';
        }
        // Skips past the word that held the argument so the next call starts on a fresh word.
        ++optionIndex;
        letterPosition = 1;
        return optionLetter;
    }
    stepLetter(word);
    optionArgument = nullptr;
    return optionLetter;
}

// Parses the way atoi does but saturates. For example "99999999999" caps its magnitude at
// 2147483648 and returns 2147483647, and "-3000000000" returns -2147483648.
int32_t optionNumber(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    // The limit is one above the int32 maximum so that -2147483648 can still be reached by
    // negating.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        magnitude = magnitude * 10 + (*text - '0');
        if (magnitude > limit) {
            magnitude = limit;
        }
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

namespace {

// -f creates the log file at once (an existing file is emptied); a failure
// is told and the run goes on without a log file.
void openLogFile(FileOption& log, const char* name) {
    // Marking the option as given first and clearing it on failure keeps the log's close step away
    // from a null stream.
    log.given = true;
    log.name = name;
    log.stream = std::fopen(name, "w");
    if (log.stream == nullptr) {
        std::fputs(formatText("Error: cannot open log file for write access: %s", name).c_str(), stderr);
        log.given = false;
    }
}

void nameFile(FileOption& file, const char* name) {
    file.given = true;
    file.name = name;
}

// Applies one option letter; returns false for a letter that shows a help screen.
bool applyOption(int letter, const char* argument, PingSettings& s) {
    switch (letter) {
    case 't': s.continuous = true; break;
    case 'd': s.packetDump = true; break;
    case 'q': s.quiet = true; break;
    case 'Q': s.strictQuiet = true; s.quiet = true; break;
    case 's': s.statisticsOnly = true; break;
    case 'u': s.newLinePerInterruption = true; break;
    case 'a': s.errorsAsInterruptions = true; break;
    case 'e': s.statisticsAtEnd = true; break;
    case 'E': s.interruptionsAtEnd = true; break;
    case 'g': s.showClockTime = true; break;
    case 'k': s.keyboardBlocked = true; break;
    // -y does not lower a beep mode already raised to 2 by -Y, whichever order they come in.
    case 'y': if (s.beepMode != 2) s.beepMode = 1; break;
    case 'Y': s.beepMode = 2; break;
    case 'c': s.udpTransmitter = true; break;
    case 'r': s.udpReceiver = true; break;
    case 'U': s.onlyUnreachable = true; break;
    case 'v': s.verbose = true; break;
    case 'V': s.debugMessages = true; s.verbose = true; break;
    case 'B': s.appendHostName = true; break;
    case 'I': s.buildSuffix = true; break;
    case 'x': s.addressIncrement = optionNumber(argument); break;
    case 'n': s.pingsPerLoop = optionNumber(argument); s.pingsPerLoopGiven = true; break;
    case 'w': s.replyTimeoutMs = optionNumber(argument); break;
    case 'l': {
        // Out of range lengths fall back to the default at once, never to the help.
        int32_t length = optionNumber(argument);
        // For example -l 3 or -l 70000 give 32, while -l 100 keeps 100.
        s.payloadLength = (length < 4 || length > 65500) ? 32 : length;
        break;
    }
    case 'p': s.udpPort = optionNumber(argument); break;
    case 'z': s.sendIntervalMs = optionNumber(argument); break;
    case 'i': s.lostThreshold = optionNumber(argument); break;
    case 'm': s.retries = optionNumber(argument); break;
    case 'o': s.pingsPerAddress = optionNumber(argument); break;
    case 'f': openLogFile(s.logFile, argument); break;
    case 'T': s.continuous = true; s.loopTimeSec = optionNumber(argument); break;
    case 'N': s.maxLoops = optionNumber(argument); break;
    case 'Z': s.loopPauseSec = optionNumber(argument); break;
    case 'b': nameFile(s.ipListFile, argument); break;
    case 'W': nameFile(s.dnsCacheFile, argument); break;
    // nextOption returns '?' for both "-?" and parse errors, so either way the caller shows a help
    // screen.
    default: return false;  // '?', 'h' and 'H'
    }
    return true;
}

bool valid(const PingSettings& s) {
    // Any failed rule sends the run to the standard help; -c together with -r is refused here.
    return s.replyTimeoutMs != 0 && s.pingsPerAddress >= 1 && s.pingsPerLoop >= 1 &&
           s.payloadLength >= 4 && s.payloadLength <= 65500 && s.loopTimeSec >= 0 &&
           s.addressIncrement >= 0 && s.retries >= 0 && s.lostThreshold >= 0 &&
           s.sendIntervalMs >= 0 && s.maxLoops >= 0 && s.loopPauseSec >= 0 &&
           !(s.udpReceiver && s.udpTransmitter) && !s.buildSuffix;
}

}  // namespace

CommandLineOutcome parseCommandLine(int argc, char* const* argv, PingSettings& settings) {
    // Clears the file flags so that no earlier run's file is taken as given.
    settings.logFile.given = false;
    settings.ipListFile.given = false;
    settings.dnsCacheFile.given = false;
    settings.commandLine.assign(argv, argv + (argc > 0 ? argc : 0));
    if (argc < 1) {
        return CommandLineOutcome::standardHelp;
    }
    for (int letter; (letter = nextOption(argc, argv, optionString)) != -1;) {
        if (!applyOption(letter, optionArgument, settings)) {
            return letter == 'H' ? CommandLineOutcome::ipListHelp : CommandLineOutcome::standardHelp;
        }
    }
    // With -b the targets come from the list, so no word may follow the options; otherwise exactly
    // one target word must remain. For example "prog -t host" ends at optionIndex 2, which equals
    // 3 - 1 and is accepted.
    const int wordsAfterOptions = settings.ipListFile.given ? 0 : 1;
    if (optionIndex != argc - wordsAfterOptions || !valid(settings)) {
        return CommandLineOutcome::standardHelp;
    }
    return CommandLineOutcome::accepted;
}
