#include "app/help.h"

#include "app/console.h"
#include "app/settings.h"
#include "app/text_format.h"

#include <cstddef>
#include <cstdio>

namespace {

// These constants are read only by bannerText.
const char* const programName = "Nelko";
const char* const programVersion = "1.00.a1";
// Appended straight after the version with no separator, and only when withBuildSuffix is true;
// otherwise the empty string takes its place.
const char* const buildSuffix = "-02";
const char* const buildDate = "2003-07-31";

// A name from the documentation range, so that no real host is advertised.
const char* const exampleHostLine = "www.example.com # 5th IP address, alphanumeric hosts OK if DNS is available";

// One entry per line of the text; every line ends with a newline.
const char* const standardHelpLines[] = {
    "",
    "Syntax: Nelko [-?htsguaeEkqQdyYrcUvVBH] [-n count] [-l length] [-w timeout]",
    "              [-z time] [-m retries] [-i lost] [-x inc] [-o count] [-T time]",
    "              [-N Loops] [-Z time] [-p port] [-f file] [-b file] [-W file]",
    "              IP address",
    "",
    "Options:",
    "\t-n count\tnumber of echo request to be sent during one loop (4)",
    "\t-l length\tlength of buffer (in bytes) to be sent 4..65500 (32)",
    "\t-w timeout\ttimeout in milliseconds waiting for the reply (1000)",
    "\t-z time\t\ttime in milliseconds between packets (1000)",
    "\t-m retries\thow often a ping is repeated before timeout (0)",
    "\t-i lost\t\tlost echo requests before counting interruptions (0)",
    "\t-x inc\t\tincrement destination IP address by 'inc' (0)",
    "\t-o count\tnumber of pings before the IP addr. is incremented (1)",
    "\t-T time\t\tsending pings continuously - loop time in sec. (none)",
    "\t-N loops\tmax. number of ping loops (unlimited)",
    "\t-Z time\t\ttime in seconds between loops (0)",
    "\t-t\t\tsending pings continuously to the host - loop (off)",
    "\t-s\t\tshow only ping statistics (off)",
    "\t-g\t\tshow current time instead of time since start (off)",
    "\t-u\t\tnew line in output for each interruption (off)",
    "\t-a\t\tcount ICMP errors and corrupted as interruptions (off)",
    "\t-e\t\tstatistics overview when terminating program (off)",
    "\t-E\t\tinterruption overview when terminating program  (off)",
    "\t-k\t\tblock keyboard (off)",
    "\t-q\t\tquiet mode, header & trailer only (off)",
    "\t-Q\t\tstrict quiet mode, no screen output (off)",
    "\t-d\t\tthe contents of all packets is displayed (off)",
    "\t-U\t\toutput only unreachable IPs (in stat. mode, too) (off)",
    "\t-y\t\tbeep once when an interruption has been detected (off)",
    "\t-Y\t\tbeep on interruption (for every lost packet) (off)",
    "\t-r\t\tUDP receiver mode for IP address (source) (off)",
    "\t-c\t\tUDP transmitter mode for IP address (dest.) (off)",
    "\t-p port\t\tUDP port number for receiver and transmitter +1 (18200)",
    "\t-f file name\tname of log file for ping statistics (none)",
    "\t-b file name\tname of file with ip address list (none)",
    "\t-B\t\tappend hostname to ping result line (off)",
    "\t-v\t\tdisplay messages for ip address list file (off)",
    "\t-V\t\tsame as -v, display also debug messages (off)",
    "\t-W\t\twrite resolved IP list host addr. to cache file (off)",
    "\t-H\t\tdisplays more help on IP list file processing (off)",
    "",
    "\t\t\tSpecial keys during statistics:",
    "\t\t\t\t<ESC>\tquit",
    "\t\t\t\t<CR>\treset statistics",
    "\t\t\t\t<Space>\tdisplay statistics overview",
};

// Each element becomes exactly one output line, and an empty element becomes a blank line. A line
// is added or removed just by editing the array, because joinLines takes the count from the array
// type.
const char* const ipListHelpLines[] = {
    "",
    "More help on IP list file processing mode (-b file):",
    "",
    "Note: Nelko -? or Nelko -h displays standard help",
    "",
    "General:",
    "The option -b requires a file name as its argument. This mode does not",
    "need an IP address on the command line, it does not even accept it.",
    "",
    "Related options:",
    "Option -v displays info, warning and non-fatal error messages while processing.",
    "Option -V also displays line-by-line debug messages.",
    "Option -B includes the host name (if present) in ping result lines.",
    "",
    "Alphanumeric host names:",
    "To resolve alphanumeric host names, the DNS service must be available.",
    "Processing of a list with many alphanumeric host names may take some time",
    "until pinging begins. Nelko will display an informational message if it",
    "encounters the first alphanumeric host on a line. Unresolved host names",
    "will be ignored (i.e., they will not be pinged).",
    "",
    "Limitations:",
    "The max. number of IP addresses or host names in an IP list file is 8192.",
    "Any more lines will be ignored.",
    "",
    "Example of a valid IP address list file:",
    "",
    "# Example IP list file",
    "# Blank lines or lines beginning with '#' at pos. 1 are comment lines",
    "#",
    "10.1.1.1 # 1st IP address to ping",
    "10.1.1.2 # 2nd IP address to ping",
    "10.1.1.1 # 3rd IP address to ping (duplicates OK)",
    "# 10.1.1.4 # comment line, IP address ignored",
    "10.1.1.5 # 4th IP address to ping",
    "",
    exampleHostLine,
    "",
    "# Invalid lines (as comments):",
    "# 10.1.1 .6   Invalid address: no whitespace allowed inside IP address",
    "# 10.1.1. 7   Invalid address: no whitespace allowed inside IP address",
    "# 10.1.1.256  Invalid address: bytes must be in range 0..255",
    "# 10.1.1.077  Invalid address: no leading zeroes allowed inside IP address",
    "# 0.0.0.0     Invalid address (line will be ignored)",
    "#",
    "# End of IP address list file",
};

// N is deduced from the array reference, so both screens share this function without passing a
// count. Every line, the last included, gets a '\n', so the result always ends with a newline.
template <size_t N>
std::string joinLines(const char* const (&lines)[N]) {
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace

// The text both starts and ends with a newline. With withBuildSuffix false, the third %s receives
// "" and the version is followed directly by the space before the parenthesis.
std::string bannerText(bool withBuildSuffix) {
    return formatText("\n%s %s%s (build date: %s)\n", programName, programVersion,
                      withBuildSuffix ? buildSuffix : "", buildDate);
}

std::string copyrightLine() { return "Copyright (C) 2026 The Nelko developers\n"; }

// Only ipListHelpScreen (2) selects the IP list text; 1 and any other value, including 0 or a
// negative number, give the standard help.
std::string helpText(int screen) {
    return screen == ipListHelpScreen ? joinLines(ipListHelpLines) : joinLines(standardHelpLines);
}

// The banner's leading newline makes every screen begin with a blank line.
std::string helpScreenText(int screen, bool withBuildSuffix) {
    return bannerText(withBuildSuffix) + copyrightLine() + helpText(screen);
}

void showHelp(int screen) {
    // pingSettings.buildSuffix is read when this runs, so an option parsed after the help request
    // cannot change the banner.
    const std::string text = helpScreenText(screen, pingSettings.buildSuffix);
    // The output is not flushed here: endProcess calls flushAllOutput before _exit, and without
    // that step buffered help text would be lost.
    std::fwrite(text.data(), 1, text.size(), stdout);
    endProcess(kExitHelpShown);
}
