/*
 * Checks the command-line parser: a table of command lines with the outcome, a check on the parsed
 * settings and the exact stderr text for each, the option scanner's state after each step, number
 * conversion, and the files that -f, -b and -W name. parseInto builds a null-terminated argv from
 * the program path plus the words, resets the scanner's global position first, since it carries
 * over between calls, and captures stderr around parseCommandLine. The file tests work in a fresh
 * temporary directory, parse into the global pingSettings so the sinks use the log file, and
 * restore those settings afterwards.
 */
#include "app/console.h"
#include "app/options.h"
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Stands as argv[0]; the parser's error messages begin with it.
const char* const programPath = "/usr/local/bin/nelko";

// One parse's result: the outcome, a copy of the settings after parsing, and the captured stderr.
struct Parsed {
    CommandLineOutcome outcome;
    PingSettings settings;
    std::string errors;   // everything written to standard error
};

// Parses "nelko <words>" from a fresh parser state into settings.
Parsed parseInto(const std::vector<std::string>& words, PingSettings& settings) {
    // The strings stay in storage for the whole parse, so the char pointers taken from them remain
    // valid.
    std::vector<std::string> storage{programPath};
    storage.insert(storage.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& w : storage) argv.push_back(w.data());
    // Ends argv with a null pointer, like a real argument vector.
    argv.push_back(nullptr);
    // The scanner's index and letter position are globals; resetting them makes each parse begin
    // at argv[1].
    resetOptionParser();
    testing::internal::CaptureStderr();
    CommandLineOutcome outcome = parseCommandLine(static_cast<int>(storage.size()), argv.data(), settings);
    std::string errors = testing::internal::GetCapturedStderr();
    return {outcome, settings, errors};
}

// Starts from default settings, so a row's check sees the defaults for every option the row does
// not give.
Parsed parse(const std::vector<std::string>& words) {
    PingSettings settings;
    return parseInto(words, settings);
}

using Check = bool (*)(const PingSettings&);

// One table row: the words after the program name, the expected outcome, a predicate on the parsed
// settings, and the exact stderr text, which stays empty when validation alone rejects a value.
struct Case {
    std::vector<std::string> words;
    CommandLineOutcome outcome;
    Check check;
    const char* errors;
};

constexpr auto ok = CommandLineOutcome::accepted;
constexpr auto help = CommandLineOutcome::standardHelp;
constexpr auto listHelp = CommandLineOutcome::ipListHelp;

// Predicate for rows where only the outcome and stderr matter.
bool any(const PingSettings&) { return true; }

}  // namespace

// Each row parses from a fresh scanner; on a mismatch the message shows the command line as typed.
TEST(CommandLine, TableOfCommandLines) {
    const Case cases[] = {
        // Positional rule: exactly one word after the options, or none with -b.
        {{}, help, any, ""},
        {{"10.1.1.1"}, ok, [](const PingSettings& s) {
             // Defaults with one target: 4 pings per loop, a 32-byte payload, 1000 ms timeout and
             // interval, one ping per address, UDP port 18200, not continuous, no beeps, and
             // neither a log file nor a list file.
             return s.pingsPerLoop == 4 && s.payloadLength == 32 && s.replyTimeoutMs == 1000 &&
                    s.sendIntervalMs == 1000 && s.pingsPerAddress == 1 && s.udpPort == 18200 && !s.continuous &&
                    s.beepMode == 0 && !s.logFile.given && !s.ipListFile.given;
         }, ""},
        {{"10.1.1.1", "-t"}, help, any, ""},
        {{"-t", "10.1.1.1", "10.1.1.2"}, help, any, ""},
        {{"-t", "--", "10.1.1.1"}, ok, [](const PingSettings& s) { return s.continuous; }, ""},
        {{"-"}, ok, any, ""},
        {{"-b", "list.txt", "10.1.1.1"}, help, any, ""},
        {{"-b", "list.txt"}, ok, [](const PingSettings& s) { return s.ipListFile.given && s.ipListFile.name == "list.txt"; }, ""},
        {{"-W", "cache.txt", "10.1.1.1"}, ok, [](const PingSettings& s) { return s.dnsCacheFile.given && !s.ipListFile.given; }, ""},
        // Payload length: out of range falls back to 32 without the help.
        {{"-l", "3", "h"}, ok, [](const PingSettings& s) { return s.payloadLength == 32; }, ""},
        {{"-l", "65501", "h"}, ok, [](const PingSettings& s) { return s.payloadLength == 32; }, ""},
        {{"-l", "4", "h"}, ok, [](const PingSettings& s) { return s.payloadLength == 4; }, ""},
        {{"-l", "65500", "h"}, ok, [](const PingSettings& s) { return s.payloadLength == 65500; }, ""},
        // Validation: the help and no message naming the cause.
        {{"-w", "0", "h"}, help, any, ""},
        {{"-w", "abc", "h"}, help, any, ""},
        {{"-w", "-5", "h"}, ok, [](const PingSettings& s) { return s.replyTimeoutMs == -5; }, ""},
        {{"-n", "0", "h"}, help, any, ""},
        {{"-n", "-5", "h"}, help, any, ""},
        {{"-o", "0", "h"}, help, any, ""},
        {{"-x", "-1", "h"}, help, any, ""},
        {{"-Z", "-1", "h"}, help, any, ""},
        {{"-T", "-1", "h"}, help, any, ""},
        {{"-m", "-1", "h"}, help, any, ""},
        {{"-i", "-1", "h"}, help, any, ""},
        {{"-z", "-1", "h"}, help, any, ""},
        {{"-N", "-1", "h"}, help, any, ""},
        {{"-r", "-c", "h"}, help, any, ""},
        {{"-I", "10.1.1.1"}, help, [](const PingSettings& s) { return s.buildSuffix; }, ""},
        {{"-p", "70000", "h"}, ok, [](const PingSettings& s) { return s.udpPort == 70000; }, ""},
        {{"-r", "h"}, ok, [](const PingSettings& s) { return s.udpReceiver && !s.udpTransmitter; }, ""},
        // Flags with two effects, and -Y winning over -y in either order.
        {{"-y", "h"}, ok, [](const PingSettings& s) { return s.beepMode == 1; }, ""},
        {{"-y", "-Y", "h"}, ok, [](const PingSettings& s) { return s.beepMode == 2; }, ""},
        {{"-Y", "-y", "h"}, ok, [](const PingSettings& s) { return s.beepMode == 2; }, ""},
        {{"-Q", "h"}, ok, [](const PingSettings& s) { return s.strictQuiet && s.quiet; }, ""},
        {{"-V", "h"}, ok, [](const PingSettings& s) { return s.verbose && s.debugMessages; }, ""},
        {{"-T", "60", "h"}, ok, [](const PingSettings& s) { return s.continuous && s.loopTimeSec == 60; }, ""},
        {{"-n", "7", "-n", "9", "h"}, ok, [](const PingSettings& s) { return s.pingsPerLoop == 9 && s.pingsPerLoopGiven; }, ""},
        {{"-sugaeEkdUB", "h"}, ok, [](const PingSettings& s) {
             // Ten grouped letters set ten separate flags in one word.
             return s.statisticsOnly && s.newLinePerInterruption && s.showClockTime && s.errorsAsInterruptions &&
                    s.statisticsAtEnd && s.interruptionsAtEnd && s.keyboardBlocked && s.packetDump &&
                    s.onlyUnreachable && s.appendHostName;
         }, ""},
        // Grouped flags, attached arguments, a group ending in an argument letter.
        {{"-tq", "h"}, ok, [](const PingSettings& s) { return s.continuous && s.quiet; }, ""},
        {{"-n5", "h"}, ok, [](const PingSettings& s) { return s.pingsPerLoop == 5; }, ""},
        {{"-n5x", "h"}, ok, [](const PingSettings& s) { return s.pingsPerLoop == 5; }, ""},
        {{"-tn", "5", "h"}, ok, [](const PingSettings& s) { return s.continuous && s.pingsPerLoop == 5; }, ""},
        {{"-tn5", "h"}, ok, [](const PingSettings& s) { return s.continuous && s.pingsPerLoop == 5; }, ""},
        {{"-m", "-t", "h"}, ok, [](const PingSettings& s) { return s.retries == 0 && !s.continuous; }, ""},
        // Help screens act at once; options before them have taken effect.
        {{"-h"}, help, any, ""},
        {{"-?"}, help, any, ""},
        {{"-Q", "-h"}, help, [](const PingSettings& s) { return s.strictQuiet; }, ""},
        {{"-H", "10.1.1.1"}, listHelp, any, ""},
        {{"-I", "-H"}, listHelp, [](const PingSettings& s) { return s.buildSuffix; }, ""},
        {{"-H", "-I"}, listHelp, [](const PingSettings& s) { return !s.buildSuffix; }, ""},
        {{"-tH", "-x"}, listHelp, [](const PingSettings& s) { return s.continuous; }, ""},
        // Parser errors: the message, then the standard help.
        {{"-j", "10.1.1.1"}, help, any, "/usr/local/bin/nelko: illegal option -- j\n"},
        {{"-tj", "10.1.1.1"}, help, [](const PingSettings& s) { return s.continuous; },
         "/usr/local/bin/nelko: illegal option -- j\n"},
        {{"-:", "10.1.1.1"}, help, any, "/usr/local/bin/nelko: illegal option -- :\n"},
        {{"10.1.1.1", "-n"}, help, any, ""},
        {{"-n"}, help, any, "/usr/local/bin/nelko: option requires an argument -- n\n"},
        {{"-tn"}, help, [](const PingSettings& s) { return s.continuous; },
         "/usr/local/bin/nelko: option requires an argument -- n\n"},
    };
    // Rebuilds the command line with a space before each word, only for the failure messages.
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& w : c.words) line += " " + w;
        Parsed p = parse(c.words);
        EXPECT_EQ(p.outcome, c.outcome) << "nelko" << line;
        EXPECT_TRUE(c.check(p.settings)) << "nelko" << line;
        EXPECT_EQ(p.errors, c.errors) << "nelko" << line;
    }
}

// An argc of zero, with argv holding only its null terminator, yields the standard help.
TEST(CommandLine, EmptyArgumentVectorShowsHelp) {
    PingSettings settings;
    resetOptionParser();
    char* argv[] = {nullptr};
    EXPECT_EQ(parseCommandLine(0, argv, settings), help);
}

// After a good parse optionIndex points at the target. commandLine holds all five argv entries,
// the program path included, so the target is commandLine[4].
TEST(CommandLine, TargetIsTheWordAfterTheOptions) {
    Parsed p = parse({"-t", "-n", "3", "10.9.8.7"});
    ASSERT_EQ(p.outcome, ok);
    ASSERT_EQ(optionIndex, 4);
    EXPECT_EQ(p.settings.commandLine.size(), 5u);
    EXPECT_EQ(p.settings.commandLine[4], "10.9.8.7");
}

TEST(OptionParser, StateAfterEachStep) {
    // Covers grouped flags, a flag whose argument is the next word, an attached argument, and the
    // -- terminator followed by a word that looks like an option.
    std::string words[] = {"nelko", "-tq", "-n", "5", "-x7", "--", "-t"};
    char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(),
                    words[4].data(), words[5].data(), words[6].data(), nullptr};
    resetOptionParser();
    // Expected return value, optionIndex and letterPosition after each nextOption call, plus the
    // argument where one is taken.
    struct Step { int letter, index, position; const char* argument; };
    // "--" ends the options and is stepped over: the last word is the target.
    const Step steps[] = {
        {'t', 1, 2, nullptr}, {'q', 2, 1, nullptr}, {'n', 4, 1, "5"}, {'x', 5, 1, "7"}, {-1, 6, 1, nullptr},
    };
    // Inside "-tq" the index stays at 1 while the position moves to 2. Finishing a word advances
    // the index and resets the position to 1. An argument in its own word, as in "-n 5", advances
    // the index by two.
    for (const Step& s : steps) {
        EXPECT_EQ(nextOption(7, argv, optionString), s.letter);
        EXPECT_EQ(optionIndex, s.index);
        EXPECT_EQ(letterPosition, s.position);
        if (s.argument != nullptr) {
            EXPECT_STREQ(optionArgument, s.argument);
        }
    }
}

// Leading whitespace is skipped and one sign is allowed; digits are read up to the first
// non-digit, and no digits at all give 0. Values beyond the int32 range clamp to its limits.
TEST(OptionParser, NumbersConvertLikeAtoi) {
    struct Case { const char* text; int32_t value; };
    const Case cases[] = {
        {"42", 42}, {"  \t42", 42}, {"-7", -7}, {"+3", 3}, {"5x", 5}, {"abc", 0}, {"", 0}, {"- 5", 0},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"99999999999999999999", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(optionNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

namespace {

// Creates a private directory with mkdtemp for the files each test makes and saves the global
// settings. Teardown closes any log stream the parser opened, restores the settings and deletes
// the directory.
class FileOptions : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/nelko-options-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        saved = pingSettings;
    }
    void TearDown() override {
        if (pingSettings.logFile.stream != nullptr) std::fclose(pingSettings.logFile.stream);
        pingSettings = saved;
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // True when stat finds the path.
    static bool exists(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }
    // Reads the whole file; a file that cannot be opened reads as empty.
    static std::string contents(const std::string& path) {
        std::string text;
        if (std::FILE* f = std::fopen(path.c_str(), "r")) {
            char buf[256];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
            std::fclose(f);
        }
        return text;
    }
    std::string dir;
    PingSettings saved;
};

}  // namespace

// Names longer than 79 characters are kept whole by all three file options, and the log file is
// created under the full name, never a truncated one.
TEST_F(FileOptions, LongFileNamesAreUsedWhole) {
    const std::string longName = dir + "/" + std::string(100, 'n') + ".log";
    const std::string cutName = longName.substr(0, 79);
    ASSERT_GT(longName.size(), 79u);
    Parsed p = parseInto({"-f", longName, "-b", longName + ".list", "-W", longName + ".cache"}, pingSettings);
    EXPECT_EQ(p.outcome, ok);
    EXPECT_EQ(pingSettings.logFile.name, longName);
    EXPECT_EQ(pingSettings.ipListFile.name, longName + ".list");
    EXPECT_EQ(pingSettings.dnsCacheFile.name, longName + ".cache");
    EXPECT_TRUE(exists(longName));
    EXPECT_FALSE(exists(cutName));
}

TEST_F(FileOptions, LogFileIsCreatedEmptyAndTakesTheReportsUnderStrictQuiet) {
    const std::string name = dir + "/run.log";
    {
        // Fills the file first, so the test can see that opening it as the log truncates it.
        std::FILE* old = std::fopen(name.c_str(), "w");
        ASSERT_NE(old, nullptr);
        std::fputs("old contents", old);
        std::fclose(old);
    }
    Parsed p = parseInto({"-Q", "-f", name, "10.1.1.1"}, pingSettings);
    ASSERT_EQ(p.outcome, ok);
    EXPECT_EQ(contents(name), "");
    // Under -Q the log file is the only sink.
    EXPECT_EQ(nextSink(0), pingSettings.logFile.stream);
    EXPECT_EQ(nextSink(1), nullptr);
    writeToSinks("\nreport");
    // The report is in the file without any explicit flush.
    EXPECT_EQ(contents(name), "\nreport");
}

TEST_F(FileOptions, LogFileBeforeTheHelpIsAlreadyCreated) {
    const std::string name = dir + "/early.log";
    // Options before -h still take effect, so the log file exists even though the help ends the
    // parse.
    Parsed p = parseInto({"-f", name, "-h"}, pingSettings);
    EXPECT_EQ(p.outcome, help);
    EXPECT_TRUE(exists(name));
}

TEST_F(FileOptions, UncreatableLogFileIsToldAndTheRunGoesOn) {
    // The missing subdirectory makes the open fail.
    const std::string name = dir + "/missing/" + std::string(90, 'x') + ".log";
    Parsed p = parseInto({"-f", name, "10.1.1.1"}, pingSettings);
    EXPECT_EQ(p.outcome, ok);
    // The message gives the full path and ends without a newline. The log option is then dropped,
    // so output falls back to stdout alone.
    EXPECT_EQ(p.errors, "Error: cannot open log file for write access: " + name);
    EXPECT_FALSE(pingSettings.logFile.given);
    EXPECT_EQ(nextSink(0), stdout);
    EXPECT_EQ(nextSink(1), nullptr);
}
