/*
 * Drives the ping monitor. runMonitorLoops builds a MonitorLoop over the caller's PingMonitor and
 * settings, and its run repeats loops of pingsPerLoop cycles. Each cycle paces, sends with
 * retries, waits for the answer through EchoExchange, reads a key, counts and prints the outcome,
 * and steps the destination; it may also print overviews or reset. The loop writes back into
 * PingSettings (continuous, timingDebug, packetDump) and uses the process-wide ipList and
 * interruptionLog. startMonitor must run first to set the base address and start ticks.
 */
#include "ping/monitor_loop.h"

#include "app/console.h"
#include "display/peak_display.h"
#include "iplist/ip_list.h"
#include "ping/echo_exchange.h"
#include "ping/monitor_rules.h"
#include "ping/reports.h"
#include "ping/result_lines.h"
#include "platform/signals.h"

#include <cstdio>

void startMonitor(PingMonitor& monitor, uint32_t address) {
    monitor.baseAddress = address;
    monitor.destination = address;
    clearStatistics(monitor.statistics, interruptionLog);
    monitor.status.startText = localDateTimeText();
    monitor.monitorStartTick = tickMs();
    monitor.status.rateReferenceTick = monitor.monitorStartTick;
    monitor.status.lastRefreshTick = monitor.monitorStartTick;
    // Starts at -1, and each send raises it, so after the first request it is 0.
    monitor.status.requestsSinceRate = -1;
    monitor.lastPacingTick = tickMs();
}

namespace {

class MonitorLoop {
public:
    MonitorLoop(PingMonitor& monitor, IcmpSocket& socket, PingSettings& settings)
        : m_(monitor), s_(settings), exchange_(socket, settings) {}

    MonitorResult run() {
        // The do-while runs at least one loop even when a stop was already requested. ESC breaks
        // the inner loop and also fails the outer condition.
        do {
            beginLoop();
            for (m_.pingIndex = 0; m_.pingIndex < s_.pingsPerLoop; ++m_.pingIndex) {
                pingCycle();
                if (m_.lastKey == kKeyEsc) {
                    break;
                }
            }
            // Clearing continuous on the last -N loop skips the pause and ends the outer loop.
            if (m_.lastLoop) {
                s_.continuous = false;
            }
            if (s_.continuous && m_.lastKey != kKeyEsc && s_.loopPauseSec != 0) {
                pauseLoop(static_cast<uint32_t>(s_.loopPauseSec), 100, s_.keyboardBlocked, s_.continuous);
            }
        } while (displayRunning() && s_.continuous && m_.lastKey != kKeyEsc && !stopRequested());
        return finish();
    }

private:
    bool displayRunning() const { return m_.display == nullptr || m_.display->isRunning(); }

    // In list mode this also rewinds the list cursor, so each loop starts at the first entry.
    uint32_t firstAddress() {
        if (ipList.active) {
            ipList.cursor = 0;
            return ipList.entries[0].address;
        }
        return m_.baseAddress;
    }

    // Outside list mode, each loop counts pings per address afresh. lastLoop becomes true on the
    // loop whose number reaches maxLoops, and 0 means no limit. Example: with maxLoops 3, loops 1
    // and 2 give false and loop 3 gives true.
    void beginLoop() {
        if (!ipList.active) {
            m_.addressPings = 0;
        }
        m_.destination = firstAddress();
        ++m_.loopNumber;
        m_.lastLoop = s_.maxLoops != 0 && m_.loopNumber >= s_.maxLoops;
    }

    void debug(const char* label, int32_t value) {
        if (s_.timingDebug) {
            debugPrint(label, value);
        }
    }

    int32_t sinceStart() { return static_cast<int32_t>(tickMs() - m_.monitorStartTick); }

    // Waits for the answer to the request with this sequence number. A
    // foreign datagram does not restart the wait, and once the reply timeout
    // has passed no further foreign datagram keeps it going.
    EchoResult awaitAnswer(uint16_t sequence, EchoReply& reply) {
        debug("count before receive", sinceStart());
        debug("nTimeLeft", s_.replyTimeoutMs);
        const uint32_t waitStart = tickMs();
        int32_t left = s_.replyTimeoutMs;
        for (;;) {
            // A return of 0 means nothing arrived in the time left, so receive is skipped and the
            // result is a timeout.
            left = exchange_.waitReadable(left);
            debug("nTimeLeft", left);
            EchoResult result = left < 1 ? EchoTimeout : exchange_.receiveEchoReply(sequence, reply);
            // A negative result is a datagram not for us. The time left is recomputed from
            // waitStart, not from the last datagram. Example: with a timeout of 1000 and a foreign
            // datagram after 300 ms, left becomes 700; once 1000 ms have passed, the result
            // becomes a timeout.
            if (result < 0) {
                const uint32_t spent = tickMs() - waitStart;
                if (spent >= static_cast<uint32_t>(s_.replyTimeoutMs)) {
                    result = EchoTimeout;
                } else {
                    left = s_.replyTimeoutMs - static_cast<int32_t>(spent);
                }
            }
            debug("nRet", result);
            if (result >= 0) {
                debug("count after receive ", sinceStart());
                return result;
            }
        }
    }

    // A request the network would not take is lost like one that got no
    // answer, and takes as long, so that pacing and rates stay honest.
    EchoResult lostRequest() {
        waitMs(static_cast<uint32_t>(s_.replyTimeoutMs));
        debug("nRet", EchoTimeout);
        return EchoTimeout;
    }

    // Each try uses a fresh sequence number and counts as sent. Only a timeout is retried, so
    // retries 2 allows up to three requests, while a reply or an ICMP error ends the tries at
    // once.
    EchoResult requestWithRetries(EchoReply& reply) {
        EchoResult result = EchoTimeout;
        int32_t tries = 0;
        do {
            ++m_.sequence;
            debug("count before send", sinceStart());
            const int sent = exchange_.sendEchoRequest(m_.destination, m_.sequence);
            debug("count after send ", sinceStart());
            ++m_.statistics.sent;
            ++m_.status.requestsSinceRate;
            // The answer is matched against the low 16 bits of the sequence, while m_.sequence
            // itself keeps counting.
            result = sent < 0 ? lostRequest() : awaitAnswer(static_cast<uint16_t>(m_.sequence & 0xFFFF), reply);
            ++tries;
        } while (result == EchoTimeout && tries <= s_.retries);
        return result;
    }

    int readKey() {
        const int key = effectiveKey(pollKey(), s_.keyboardBlocked);
        // A stop signal ends the monitor as ESC does, even with -k.
        return stopRequested() ? kKeyEsc : key;
    }

    void printLine(const std::string& line) {
        if (!line.empty()) {
            std::fputs(line.c_str(), stdout);
        }
    }

    void countAndPrint(EchoResult result, const EchoReply& reply) {
        PingOutcome outcome;
        outcome.result = result;
        outcome.destination = m_.destination;
        outcome.source = reply.source;
        outcome.ttl = reply.fields.ttl;
        // Only a reply, intact or corrupted, gets a round-trip time; errors and timeouts keep the
        // outcome's default.
        if (result == EchoOk || result == EchoCorrupted) {
            outcome.roundTripMs = roundTripMs(reply.receiveTime, reply.fields.sendTime, s_.replyTimeoutMs,
                                              s_.sendIntervalMs);
        }
        countOutcome(m_.statistics, result, outcome.roundTripMs);
        if (!s_.quiet) {
            outcome.suffix = hostSuffix(ipList, s_.appendHostName, true);
        }
        const std::string line = resultLineText(outcome, s_);
        printLine(line);
        if (result == EchoTimeout) {
            m_.result = MonitorTimeout;
        } else if (isIcmpErrorResult(result)) {
            m_.result = MonitorIcmpError;
        } else {
            // A corrupted reply sets MonitorCorrupted only when its line was printed; a suppressed
            // line leaves MonitorOk.
            m_.result = result == EchoCorrupted && !line.empty() ? MonitorCorrupted : MonitorOk;
        }
    }

    // Moves on after pingsPerAddress pings to the same address: to the next list entry, or to the
    // address plus the increment. With neither, the destination stays. Example: with
    // pingsPerAddress 2, it moves after every second ping.
    void stepDestination() {
        ++m_.addressPings;
        if (m_.addressPings < s_.pingsPerAddress) {
            return;
        }
        if (ipList.active) {
            m_.destination = nextTarget(ipList);
        } else if (s_.addressIncrement != 0) {
            m_.destination = stepAddress(m_.destination, s_.addressIncrement);
        }
        m_.addressPings = 0;
    }

    // Return restarts the run as if it were new: the ticks, rates, statistics, loop count and
    // first address.
    void reset() {
        m_.status.startText = localDateTimeText();
        m_.monitorStartTick = tickMs();
        m_.status.rateReferenceTick = m_.monitorStartTick;
        m_.status.requestsSinceRate = -1;
        // So that the next ping refreshes the status line at once.
        m_.status.lastRefreshTick = m_.monitorStartTick - 201u;
        m_.status.rateWhole = 0;
        m_.status.rateTenths = 0;
        clearStatistics(m_.statistics, interruptionLog);
        m_.loopNumber = 0;
        m_.addressPings = 0;
        m_.destination = firstAddress();
        // Set to -1 so that the for loop's increment makes the next cycle index 0, starting a full
        // loop.
        m_.pingIndex = -1;
        if (s_.newLinePerInterruption) {
            writeToSinks("\n\n\n");
            m_.headerDue = true;
        } else {
            m_.headerDue = false;
        }
    }

    void closeRun() { closeRunAtEnd(m_.statistics, interruptionLog, s_, m_.monitorStartTick); }

    void pingCycle() {
        overviewsPrinted_ = false;
        // Elapsed covers the whole previous cycle, including its wait, retries and printing, so a
        // long cycle shortens this wait through pacingWaitMs.
        const uint32_t elapsed = tickMs() - m_.lastPacingTick;
        m_.lastPacingTick = tickMs();
        waitMs(pacingWaitMs(elapsed, s_.replyTimeoutMs, s_.sendIntervalMs));

        EchoReply reply;
        const EchoResult result = requestWithRetries(reply);

        m_.lastKey = readKey();
        // When -T runs out, this ping becomes the last one. continuous is cleared and pingIndex is
        // set to the last index, so lastPingOfLoop holds and the for loop ends after this cycle.
        if (loopTimeUp(tickMs(), m_.monitorStartTick, s_.loopTimeSec)) {
            s_.continuous = false;
            m_.pingIndex = s_.pingsPerLoop - 1;
        }
        trackInterruption(m_.statistics, interruptionLog, s_, result, m_.lastKey, lastPingOfLoop(), s_.continuous,
                          m_.monitorStartTick, m_.lastPacingTick, m_.headerDue);
        countAndPrint(result, reply);
        stepDestination();
        refreshStatusLine(m_, s_);
        // The reset comes after this ping is counted and printed, so the new statistics start
        // empty, without it.
        if (m_.lastKey == kKeyReturn) {
            reset();
        }
        if (overviewDue(m_.lastKey, lastPingOfLoop(), s_.continuous, m_.lastLoop, s_)) {
            // The last ping of the run: its run of lost pings belongs in the
            // overviews, also at the end of the last loop of -N.
            if (monitorEndsAfterPing(m_.lastKey, lastPingOfLoop(), s_.continuous, m_.lastLoop)) {
                closeRun();
            }
            printOverviews(m_, s_, m_.lastKey);
            // finish reads this flag, so the overviews are not printed a second time at the end.
            overviewsPrinted_ = true;
        }
        // The toggles take effect from the next cycle on.
        if (m_.lastKey == kKeyCtrlD) {
            s_.timingDebug = !s_.timingDebug;
        } else if (m_.lastKey == kKeyCtrlO) {
            s_.packetDump = !s_.packetDump;
        }
        std::fflush(stdout);
    }

    bool lastPingOfLoop() const { return m_.pingIndex == s_.pingsPerLoop - 1; }

    // A stop signal turns the result into MonitorAborted, as ESC does. closeRun runs on every end,
    // and the overviews are printed only when the last cycle did not print them.
    MonitorResult finish() {
        if (stopRequested()) {
            m_.lastKey = kKeyEsc;
        }
        closeRun();
        if (!overviewsPrinted_ && (s_.statisticsAtEnd || s_.interruptionsAtEnd)) {
            printOverviews(m_, s_, m_.lastKey);
        }
        writeToSinks("\n");
        std::fflush(stdout);
        return m_.lastKey == kKeyEsc ? MonitorAborted : m_.result;
    }

    PingMonitor& m_;
    PingSettings& s_;
    EchoExchange exchange_;
    bool overviewsPrinted_ = false;  // by the last ping cycle
};

}  // namespace

MonitorResult runMonitorLoops(PingMonitor& monitor, IcmpSocket& socket, PingSettings& settings) {
    return MonitorLoop(monitor, socket, settings).run();
}
