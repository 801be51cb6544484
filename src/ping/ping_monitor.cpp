/*
 * Runs one monitor session from start to end. It announces the log file, takes a socket opened
 * earlier or opens one, and lets the socket choose the ICMP identifier. It then resolves the
 * target or takes the first list entry, prints the start header, and drives runMonitorLoops with a
 * PeakDisplay that lives only for the loops. The socket is closed inside that scope, before the
 * display goes away, and a failed close is fatal.
 */
#include "ping/ping_monitor.h"

#include "app/console.h"
#include "app/text_format.h"
#include "display/peak_display.h"
#include "iplist/ip_list.h"
#include "ping/monitor_loop.h"
#include "ping/icmp_socket_open.h"
#include "platform/ipv4.h"

#include <cstdio>

InterruptionLog interruptionLog;

namespace {

uint32_t targetAddress(const std::string& target) {
    if (ipList.active) {
        // In list mode the target text is ignored and the first entry is the address, without any
        // name resolution.
        return ipList.entries[0].address;
    }
    uint32_t address = 0;
    if (!resolveTarget(target, address)) {
        fatalError("Host not found");
    }
    return address;
}

std::string startHeader(const std::string& target, uint32_t address, const PingSettings& settings) {
    if (ipList.active) {
        return formatText("\nPing is executed for %u addresses from file %s with %d bytes of data:\n", ipList.count,
                          settings.ipListFile.name.c_str(), settings.payloadLength);
    }
    return formatText("\nPing is executed for %s [%s] with %d bytes of data:\n", target.c_str(),
                      dottedAddress(address).c_str(), settings.payloadLength);
}

void printStartMessages(const std::string& target, uint32_t address, const PingSettings& settings) {
    writeToSinks(startHeader(target, address, settings));
    if (settings.onlyUnreachable && !settings.quiet) {
        // With statistics-only output, the note says unreachable addresses are still shown;
        // otherwise it says that only they are shown.
        std::fputs(settings.statisticsOnly
                       ? "Note: unreachable IP addresses are included in the display.\n"
                       : "Note: only unreachable IP addresses are displayed, all others are suppressed.\n",
                   stdout);
    }
    if (settings.logFile.given) {
        // The command line goes only to the log file, with each word followed by a space.
        std::string line = "\nCommand line: ";
        for (const std::string& word : settings.commandLine) {
            line += word;
            line += ' ';
        }
        line += '\n';
        std::fputs(line.c_str(), settings.logFile.stream);
        std::fflush(settings.logFile.stream);
    }
    std::fflush(stdout);
}

}  // namespace

MonitorResult runPingMonitor(const std::string& target) {
    PingSettings& settings = pingSettings;
    if (settings.logFile.given && !settings.strictQuiet) {
        std::fprintf(stderr, "\nStatistics are logged to %s\n", settings.logFile.name.c_str());
    }
    std::unique_ptr<IcmpSocket> socket = takeAcquiredIcmpSocket();
    if (!socket) {
        socket = openIcmpSocketOrEnd();
    }
    if (!socket->deliversIpHeader() && settings.verbose) {
        std::fputs(datagramSocketInformation().c_str(), stderr);
    }
    // The identifier is set before any request is built, since the socket may replace the
    // requested identifier with its own.
    settings.icmpIdentifier = socket->useIdentifier(settings.icmpIdentifier);
    const uint32_t address = targetAddress(target);
    printStartMessages(target, address, settings);

    PingMonitor monitor;
    startMonitor(monitor, address);
    MonitorResult result;
    {
        PeakDisplay display;
        // The loop reads the display's running state through this pointer. The pointer is cleared
        // before the display is destroyed at the end of the block.
        monitor.display = &display;
        result = runMonitorLoops(monitor, *socket, settings);
        if (!socket->close()) {
            fatalSocketError("closesocket()");
        }
        monitor.display = nullptr;
    }
    return result;
}
