#include "app/run_modes.h"

#include "app/console.h"
#include "app/help.h"
#include "app/ip_list_steps.h"
#include "app/options.h"
#include "app/settings.h"
#include "app/socket_layer.h"
#include "app/text_format.h"
#include "display/display_host.h"
#include "iplist/ip_list.h"
#include "ping/icmp_socket_open.h"
#include "ping/ping_monitor.h"
#include "platform/keyboard.h"
#include "platform/privileges.h"
#include "platform/signals.h"
#include "udp/udp_receiver.h"
#include "udp/udp_transmitter.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// A binary with more privilege than its user (set-user-id, set-group-id or a
// file capability) opens its ICMP socket while it may and then gives up the
// rest, before the command line opens any file. A run that needs no socket
// does not fail here; the monitor reports a missing socket itself.
void keepOnlyTheIcmpSocket() {
    if (!exceedsRealUser(currentPrivileges())) {
        return;
    }
    setAcquiredIcmpSocket(openIcmpSocket().socket);
    const PrivilegeDropFailure failure = dropPrivileges();
    if (failure.step == nullptr) {
        return;
    }
    if (failure.error == 0) {
        fatalError(failure.step);
    }
    errno = failure.error;
    fatalSocketError(failure.step);
}

void startSocketLayerOrEnd() {
    if (const char* step = socketLayerFailure(startSocketLayer())) {
        fatalError(step);
    }
}

int runMode(const std::string& target) {
    // Keys are read only while a mode runs; help screens and the list
    // steps never touch the terminal.
    enterKeyMode();
    if (pingSettings.udpReceiver) {
        runUdpReceiver(target);
        return 0;
    }
    if (pingSettings.udpTransmitter) {
        runUdpTransmitter(target);
        return 0;
    }
    return runWithDisplayHost([&] { return static_cast<int>(runPingMonitor(target)); }, pingSettings.verbose);
}

void closeLogFile(FileOption& log) {
    if (!log.given) {
        return;
    }
    flushAllOutput();  // reports a write failure of the log once
    std::fclose(log.stream);
    log.stream = nullptr;
    log.given = false;
}

}  // namespace

int nelkoMain(int argc, char** argv) {
    // First of all: a privileged binary keeps only its ICMP socket, so that
    // nothing after this (option parsing creates the -f file) acts with
    // rights its user does not have.
    keepOnlyTheIcmpSocket();

    installStopSignals();

    switch (parseCommandLine(argc, argv, pingSettings)) {
    case CommandLineOutcome::standardHelp: showHelp(standardHelpScreen);
    case CommandLineOutcome::ipListHelp: showHelp(ipListHelpScreen);
    case CommandLineOutcome::accepted: break;
    }

    startSocketLayerOrEnd();

    if (pingSettings.ipListFile.given) {
        prepareIpList(pingSettings, ipList);
    }

    const std::string target = ipList.active != 0 ? std::string() : std::string(argv[optionIndex]);
    pingSettings.icmpIdentifier = static_cast<uint16_t>(::getpid() & 0xFFFF);

    const int result = runMode(target);
    restoreTerminal();

    stopSocketLayer();
    closeLogFile(pingSettings.logFile);
    if (pingSettings.verbose) {
        std::fputs(formatText("\nReturn code: %d", result).c_str(), stderr);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    return result;
}
