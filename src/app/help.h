#pragma once
// The help screens and the banner. The texts are made by pure functions so
// that they can be compared byte for byte; showHelp prints and ends.
#include <string>

enum HelpScreen : int {
    standardHelpScreen = 1,
    ipListHelpScreen = 2,
};

// "\nNelko 1.00.a1 (build date: 2003-07-31)\n", with the build suffix
// after the version when withBuildSuffix (-I).
std::string bannerText(bool withBuildSuffix);
std::string copyrightLine();
// The screen's fixed text; 2 selects the IP list help, anything else the
// standard help.
std::string helpText(int screen);
// Everything showHelp prints: banner, copyright line, text.
std::string helpScreenText(int screen, bool withBuildSuffix);

// Prints the screen on standard output (never through the report sinks, so
// it shows even under -Q and never reaches the log file) and ends the
// process with exit code 5. The banner carries the build suffix when -I was
// read before the help was asked for.
[[noreturn]] void showHelp(int screen);

constexpr int kExitHelpShown = 5;
