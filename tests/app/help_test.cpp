#include "app/help.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The texts as the user sees them, written out line by line.
const char* const expectedStandardHelp =
    "\n"
    "Syntax: Nelko [-?htsguaeEkqQdyYrcUvVBH] [-n count] [-l length] [-w timeout]\n"
    "              [-z time] [-m retries] [-i lost] [-x inc] [-o count] [-T time]\n"
    "              [-N Loops] [-Z time] [-p port] [-f file] [-b file] [-W file]\n"
    "              IP address\n"
    "\n"
    "Options:\n"
    "\t-n count\tnumber of echo request to be sent during one loop (4)\n"
    "\t-l length\tlength of buffer (in bytes) to be sent 4..65500 (32)\n"
    "\t-w timeout\ttimeout in milliseconds waiting for the reply (1000)\n"
    "\t-z time\t\ttime in milliseconds between packets (1000)\n"
    "\t-m retries\thow often a ping is repeated before timeout (0)\n"
    "\t-i lost\t\tlost echo requests before counting interruptions (0)\n"
    "\t-x inc\t\tincrement destination IP address by 'inc' (0)\n"
    "\t-o count\tnumber of pings before the IP addr. is incremented (1)\n"
    "\t-T time\t\tsending pings continuously - loop time in sec. (none)\n"
    "\t-N loops\tmax. number of ping loops (unlimited)\n"
    "\t-Z time\t\ttime in seconds between loops (0)\n"
    "\t-t\t\tsending pings continuously to the host - loop (off)\n"
    "\t-s\t\tshow only ping statistics (off)\n"
    "\t-g\t\tshow current time instead of time since start (off)\n"
    "\t-u\t\tnew line in output for each interruption (off)\n"
    "\t-a\t\tcount ICMP errors and corrupted as interruptions (off)\n"
    "\t-e\t\tstatistics overview when terminating program (off)\n"
    "\t-E\t\tinterruption overview when terminating program  (off)\n"
    "\t-k\t\tblock keyboard (off)\n"
    "\t-q\t\tquiet mode, header & trailer only (off)\n"
    "\t-Q\t\tstrict quiet mode, no screen output (off)\n"
    "\t-d\t\tthe contents of all packets is displayed (off)\n"
    "\t-U\t\toutput only unreachable IPs (in stat. mode, too) (off)\n"
    "\t-y\t\tbeep once when an interruption has been detected (off)\n"
    "\t-Y\t\tbeep on interruption (for every lost packet) (off)\n"
    "\t-r\t\tUDP receiver mode for IP address (source) (off)\n"
    "\t-c\t\tUDP transmitter mode for IP address (dest.) (off)\n"
    "\t-p port\t\tUDP port number for receiver and transmitter +1 (18200)\n"
    "\t-f file name\tname of log file for ping statistics (none)\n"
    "\t-b file name\tname of file with ip address list (none)\n"
    "\t-B\t\tappend hostname to ping result line (off)\n"
    "\t-v\t\tdisplay messages for ip address list file (off)\n"
    "\t-V\t\tsame as -v, display also debug messages (off)\n"
    "\t-W\t\twrite resolved IP list host addr. to cache file (off)\n"
    "\t-H\t\tdisplays more help on IP list file processing (off)\n"
    "\n"
    "\t\t\tSpecial keys during statistics:\n"
    "\t\t\t\t<ESC>\tquit\n"
    "\t\t\t\t<CR>\treset statistics\n"
    "\t\t\t\t<Space>\tdisplay statistics overview\n";

const char* const expectedIpListHelp =
    "\n"
    "More help on IP list file processing mode (-b file):\n"
    "\n"
    "Note: Nelko -? or Nelko -h displays standard help\n"
    "\n"
    "General:\n"
    "The option -b requires a file name as its argument. This mode does not\n"
    "need an IP address on the command line, it does not even accept it.\n"
    "\n"
    "Related options:\n"
    "Option -v displays info, warning and non-fatal error messages while processing.\n"
    "Option -V also displays line-by-line debug messages.\n"
    "Option -B includes the host name (if present) in ping result lines.\n"
    "\n"
    "Alphanumeric host names:\n"
    "To resolve alphanumeric host names, the DNS service must be available.\n"
    "Processing of a list with many alphanumeric host names may take some time\n"
    "until pinging begins. Nelko will display an informational message if it\n"
    "encounters the first alphanumeric host on a line. Unresolved host names\n"
    "will be ignored (i.e., they will not be pinged).\n"
    "\n"
    "Limitations:\n"
    "The max. number of IP addresses or host names in an IP list file is 8192.\n"
    "Any more lines will be ignored.\n"
    "\n"
    "Example of a valid IP address list file:\n"
    "\n"
    "# Example IP list file\n"
    "# Blank lines or lines beginning with '#' at pos. 1 are comment lines\n"
    "#\n"
    "10.1.1.1 # 1st IP address to ping\n"
    "10.1.1.2 # 2nd IP address to ping\n"
    "10.1.1.1 # 3rd IP address to ping (duplicates OK)\n"
    "# 10.1.1.4 # comment line, IP address ignored\n"
    "10.1.1.5 # 4th IP address to ping\n"
    "\n"
    "www.example.com # 5th IP address, alphanumeric hosts OK if DNS is available\n"
    "\n"
    "# Invalid lines (as comments):\n"
    "# 10.1.1 .6   Invalid address: no whitespace allowed inside IP address\n"
    "# 10.1.1. 7   Invalid address: no whitespace allowed inside IP address\n"
    "# 10.1.1.256  Invalid address: bytes must be in range 0..255\n"
    "# 10.1.1.077  Invalid address: no leading zeroes allowed inside IP address\n"
    "# 0.0.0.0     Invalid address (line will be ignored)\n"
    "#\n"
    "# End of IP address list file\n";

const char* const banner = "\nNelko 1.00.a1 (build date: 2003-07-31)\n";
const char* const bannerWithSuffix = "\nNelko 1.00.a1-02 (build date: 2003-07-31)\n";
const char* const copyright = "Copyright (C) 2026 The Nelko developers\n";

}  // namespace

TEST(HelpScreens, StandardHelpByteForByte) {
    EXPECT_EQ(helpScreenText(standardHelpScreen, false), std::string(banner) + copyright + expectedStandardHelp);
    // Every screen number but 2 selects the standard help.
    EXPECT_EQ(helpText(0), expectedStandardHelp);
    EXPECT_EQ(helpText(3), expectedStandardHelp);
}

TEST(HelpScreens, IpListHelpByteForByte) {
    EXPECT_EQ(helpScreenText(ipListHelpScreen, false), std::string(banner) + copyright + expectedIpListHelp);
}

TEST(HelpScreens, BuildSuffixFollowsTheVersion) {
    EXPECT_EQ(bannerText(true), bannerWithSuffix);
    EXPECT_EQ(helpScreenText(ipListHelpScreen, true), std::string(bannerWithSuffix) + copyright + expectedIpListHelp);
}

TEST(HelpScreens, OneEmptyLineBetweenCopyrightAndText) {
    const std::string screen = helpScreenText(standardHelpScreen, false);
    EXPECT_EQ(screen.rfind("\n", 0), 0u);  // begins with an empty line
    EXPECT_NE(screen.find("developers\n\nSyntax: Nelko"), std::string::npos);
    EXPECT_EQ(screen.back(), '\n');
    EXPECT_EQ(screen.find('%'), std::string::npos);
}
