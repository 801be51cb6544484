#pragma once
// The command line: the option parser and the filling and validation of
// PingSettings. Nothing here ends the process; the caller shows the help.
#include "app/settings.h"

#include <cstdint>

// Letters of the options; a letter followed by ':' takes an argument.
extern const char* const optionString;

// State of nextOption, process-wide like the classic getopt.
extern int optionIndex;              // next word to examine, starts at 1
extern int letterPosition;           // next letter inside the current word, starts at 1
extern const char* optionArgument;   // argument of the last letter that takes one, else nullptr
extern int optionLetter;             // the last letter examined
extern bool reportOptionErrors;      // write the parser's error messages (on)

// The next option letter, '?' for "-?" and for every error, or -1 when the
// options end (a word not beginning with '-', a lone "-", or after "--").
// Errors are written to standard error as three low-level writes: the
// program's path, the message, the letter and a newline.
int nextOption(int argc, char* const* argv, const char* options);

// Back to the state of a fresh process (tests parse more than one command line).
void resetOptionParser();

// Number arguments convert like atoi: leading white space, an optional sign,
// decimal digits up to the first other character; no digits give 0. Values
// beyond 32 bits saturate instead of overflowing.
int32_t optionNumber(const char* text);

enum class CommandLineOutcome {
    accepted,       // settings filled and valid; the target word is argv[optionIndex]
    standardHelp,   // show the standard help (exit code 5)
    ipListHelp,     // show the help on the IP list mode (exit code 5)
};

// Fills settings from the words left to right, then applies the positional
// rule and the validation. Stops at the first option that asks for a help
// screen; options before it have taken effect (a log file named by -f is
// created at once and stays open).
CommandLineOutcome parseCommandLine(int argc, char* const* argv, PingSettings& settings);
