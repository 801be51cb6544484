// The monitor loop against a scripted socket, a manual clock and scripted
// keys: no network and no real time.
#include "ping/monitor_loop.h"

#include "app/console.h"
#include "icmp_test_packets.h"
#include "iplist/ip_list.h"
#include "platform/clock.h"
#include "platform/ipv4.h"
#include "platform/keyboard.h"
#include "platform/signals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>

using namespace icmptest;

namespace {

const uint32_t kRouter = inet_addr("10.0.0.254");

// How the network answers one request.
struct Answer {
    // kind picks what sendTo queues; a default-built Answer is a reply after 20 ms, the same
    // answer sendTo gives once the script has run out.
    enum Kind { Reply, Silence, Error, SendError, Corrupt, ForeignFlood } kind = Reply;
    uint32_t delayMs = 20;
    // type and code are used only by Error, and error only by SendError, which makes sendTo return
    // it negated.
    uint8_t type = 3, code = 1;
    int error = 0;
};

// Plays the network on the manual clock: sendTo logs each request and queues its answer with a due
// time, waitReadable moves the clock up to the next due answer or through the whole wait, and
// receive hands out the queued datagrams in order. Time passes only inside waitReadable, so every
// time a test checks is exact.
class ScriptedSocket final : public IcmpSocket {
public:
    explicit ScriptedSocket(ManualClock& clock) : clock_(clock) {}

    struct Sent {
        uint32_t address;
        uint16_t sequence;
        uint32_t atMs;
    };
    std::deque<Answer> script;  // then every request is answered after 20 ms
    std::vector<Sent> sent;
    // Runs after the request is recorded and before its answer is queued, so a test can act
    // between a send and its reply.
    std::function<void(size_t)> onSend;  // called with the number of requests sent

    int sendTo(const uint8_t* message, size_t length, uint32_t address) override {
        const Bytes request(message, message + length);
        // The sequence is read from bytes 6 and 7 of the ICMP request, byte 6 as the low byte; the
        // send time comes from tickMs(), which reads the clock SetUp makes active.
        sent.push_back({address, static_cast<uint16_t>(request[6] | request[7] << 8), tickMs()});
        // Ends the whole test binary once a loop has sent more than 10000 requests, instead of
        // letting it spin.
        if (sent.size() > 10000) {
            std::fprintf(stderr, "runaway monitor loop\n");
            std::abort();
        }
        if (onSend) onSend(sent.size());
        Answer a;
        if (!script.empty()) {
            a = script.front();
            script.pop_front();
        }
        // Answers fall due relative to the send: at clock 1001000 with delayMs 20 the reply is due
        // at 1001020.
        const uint32_t at = clock_.nowMs() + a.delayMs;
        switch (a.kind) {
        // Nothing is queued, so the loop sees only the failed send and must time out on its own.
        case Answer::SendError: return -a.error;
        case Answer::Reply: queue_.push_back({at, echoReply(request, 64, address), address}); break;
        case Answer::Corrupt: {
            Bytes reply = echoReply(request, 64, address);
            // Flipping the last byte keeps sender and sequence but breaks the content, which the
            // loop reports as corrupted.
            reply.back() ^= 0xFF;
            queue_.push_back({at, reply, address});
            break;
        }
        case Answer::Error: queue_.push_back({at, icmpError(a.type, a.code, request, kRouter), kRouter}); break;
        case Answer::ForeignFlood: {
            Bytes other = request;
            // Flipping byte 4, the first byte of the ICMP identifier, yields replies for another
            // pinger; 5000 of them at 1 ms steps must each be read and dropped.
            other[4] ^= 0xFF;
            for (uint32_t i = 0; i < 5000; ++i) queue_.push_back({at + i, echoReply(other), address});
            break;
        }
        case Answer::Silence: break;
        }
        return static_cast<int>(length);
    }

    int32_t waitReadable(int32_t ms) override {
        if (!queue_.empty()) {
            // Signed difference, so an answer already overdue gives a negative value, not a huge
            // one.
            const int32_t until = static_cast<int32_t>(queue_.front().atMs - clock_.nowMs());
            // Readable: the time left of the wait is returned, at least 1 so it never reads as a
            // timeout; a 1000 ms wait with the answer due in 20 moves the clock 20 and returns
            // 980, while an overdue answer leaves the clock and returns 1000.
            if (until <= ms) {
                if (until > 0) clock_.advance(static_cast<uint32_t>(until));
                return std::max(1, ms - std::max(until, 0));
            }
        }
        // Nothing due within the wait: the whole wait passes and 0 tells a timeout.
        clock_.advance(static_cast<uint32_t>(ms));
        return 0;
    }

    // Takes the front datagram without looking at its due time, so it needs a nonempty queue and
    // belongs after a waitReadable that returned nonzero; datagrams longer than capacity are cut
    // to it.
    int receive(uint8_t* buffer, size_t capacity, ReceivedDatagram& datagram) override {
        const Pending p = queue_.front();
        queue_.pop_front();
        const size_t n = std::min(capacity, p.datagram.size());
        std::copy(p.datagram.begin(), p.datagram.begin() + static_cast<std::ptrdiff_t>(n), buffer);
        datagram.sender = p.from;
        return static_cast<int>(n);
    }

    // Tells the loop that received datagrams begin with the IP header in front of the ICMP
    // message.
    bool deliversIpHeader() const override { return true; }
    bool close() override { return true; }

private:
    struct Pending {
        uint32_t atMs;
        Bytes datagram;
        uint32_t from;
    };
    ManualClock& clock_;
    std::deque<Pending> queue_;
};

// Keys pressed while request n was out, or at a moment of the clock; each
// waits until it is read.
class ScriptedKeys final : public KeySource {
public:
    // A key in keys becomes readable once that many requests have been sent, one in keysAt once
    // the clock reaches that millisecond; each map is ordered, so the lowest due entry is read
    // first, and request-count keys win over timed ones.
    ScriptedKeys(const ScriptedSocket& socket, ManualClock& clock) : socket_(socket), clock_(clock) {}
    std::map<size_t, int> keys;
    std::map<uint32_t, int> keysAt;
    bool keyWaiting() override { return due(keys, socket_.sent.size()) || due(keysAt, clock_.nowMs()); }
    int readKey() override {
        if (due(keys, socket_.sent.size())) return take(keys);
        return due(keysAt, clock_.nowMs()) ? take(keysAt) : -1;
    }

private:
    template <typename Map, typename T>
    static bool due(const Map& m, T now) {
        // Due when the smallest entry is at or below now.
        return !m.empty() && m.begin()->first <= now;
    }
    template <typename Map>
    static int take(Map& m) {
        const int key = m.begin()->second;
        m.erase(m.begin());
        return key;
    }
    const ScriptedSocket& socket_;
    ManualClock& clock_;
};

// Matches may overlap, since each search resumes one character after the last hit.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class MonitorLoopTest : public ::testing::Test {
protected:
    // The tests share the global pingSettings, the active clock, the key source and the stop
    // request, so all are reset here and in TearDown; the interval is set to 1000 ms so pacing
    // figures come out round.
    void SetUp() override {
        pingSettings = PingSettings{};
        pingSettings.icmpIdentifier = 0x4242;
        settings().sendIntervalMs = 1000;
        setActiveClock(&clock);
        setActiveKeySource(&keys);
        clearStopRequest();
    }
    void TearDown() override {
        setActiveClock(nullptr);
        setActiveKeySource(nullptr);
        clearStopRequest();
        pingSettings = PingSettings{};
    }

    PingSettings& settings() { return pingSettings; }

    // startMs is taken after startMonitor, so pacing is measured from the monitor's start; stdout
    // of the whole loop is captured into output.
    MonitorResult run(const char* target = "10.0.0.1") {
        startMonitor(monitor, inet_addr(target));
        startMs = tickMs();
        testing::internal::CaptureStdout();
        const MonitorResult result = runMonitorLoops(monitor, socket, settings());
        output = testing::internal::GetCapturedStdout();
        return result;
    }

    std::vector<std::string> sentAddresses() const {
        std::vector<std::string> a;
        for (const auto& s : socket.sent) a.push_back(dottedAddress(s.address));
        return a;
    }

    // The clock starts at 1000000 ms, clear of zero and of the tick wrap.
    ManualClock clock{1000000};
    // socket and keys are declared after what they refer to, since members are built in
    // declaration order.
    ScriptedSocket socket{clock};
    ScriptedKeys keys{socket, clock};
    PingMonitor monitor;
    std::string output;
    uint32_t startMs = 0;
};

}  // namespace

TEST_F(MonitorLoopTest, DefaultsAgainstAnAnsweringHost) {
    // With the defaults the loop makes four pings and each reply takes the default 20 ms.
    EXPECT_EQ(run(), MonitorOk);
    EXPECT_EQ(count(output, "\nReply from 10.0.0.1       : bytes=   32 time= 20ms TTL= 64"), 4u) << output;
    ASSERT_EQ(socket.sent.size(), 4u);
    // The first request one interval after the start, each further one an
    // interval after the previous answer.
    EXPECT_EQ(socket.sent[0].atMs - startMs, 1000u);
    for (size_t i = 1; i < 4; ++i) {
        // 1020 is the 20 ms reply plus the 1000 ms interval; sequences count from 1.
        EXPECT_EQ(socket.sent[i].atMs - socket.sent[i - 1].atMs, 1020u);
        EXPECT_EQ(socket.sent[i].sequence, i + 1);
    }
    EXPECT_EQ(monitor.statistics.sent, 4);
    EXPECT_EQ(output.back(), '\n');
}

TEST_F(MonitorLoopTest, RetriesFollowATimeoutAtOnceAndPacingAbsorbsTheOverrun) {
    settings().retries = 2;
    settings().pingsPerLoop = 2;
    // Six silences answer all tries of both pings: one request plus two retries each.
    socket.script.assign(6, Answer{Answer::Silence});
    EXPECT_EQ(run(), MonitorTimeout);
    ASSERT_EQ(socket.sent.size(), 6u);
    // Each try times out after 1000 ms and the retry leaves at once; the second ping's first
    // request at 4000 waits no further, because the first ping's 3000 ms of tries overran the
    // pacing budget.
    const uint32_t expected[] = {1000, 2000, 3000, 4000, 5000, 6000};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(socket.sent[i].atMs - startMs, expected[i]) << i;
        EXPECT_EQ(socket.sent[i].sequence, i + 1);
    }
    EXPECT_EQ(monitor.statistics.sent, 6);
    // One timeout line per ping, not per request.
    EXPECT_EQ(count(output, "\nTimeout of request (timeout) 10.0.0.1       "), 2u);
}

TEST_F(MonitorLoopTest, LateAndForeignRepliesAreSkippedWithinTheTimeLeft) {
    settings().retries = 1;
    settings().pingsPerLoop = 1;
    // The first answer comes after the timeout, during the retry's wait.
    socket.script = {Answer{Answer::Reply, 1500}, Answer{Answer::Reply, 800}};
    // The first request leaves at 1000 and times out at 2000; its reply at 2500 arrives during the
    // retry's wait and is dropped, and the retry's reply after 800 ms is the only one printed.
    EXPECT_EQ(run(), MonitorOk);
    EXPECT_EQ(socket.sent.size(), 2u);
    EXPECT_EQ(count(output, "time=800ms"), 1u) << output;
    EXPECT_EQ(count(output, "Reply from"), 1u);
}

TEST_F(MonitorLoopTest, AFloodOfForeignDatagramsCannotStretchTheWait) {
    settings().pingsPerLoop = 1;
    // Delay 0 starts the flood at once; its due times span 5000 ms, far past the 2010 ms bound.
    socket.script = {Answer{Answer::ForeignFlood, 0}};
    EXPECT_EQ(run(), MonitorTimeout);
    // One interval of pacing and one reply timeout, not one ms per datagram.
    EXPECT_LE(tickMs() - startMs, 2010u);
}

TEST_F(MonitorLoopTest, ExitCodeTellsHowTheLastPingEnded) {
    struct Case {
        Answer answer;
        bool statisticsOnly;
        MonitorResult expected;
        const char* line;
    };
    // The monitor is rebuilt and the script replaced for each case, and statisticsOnly is set each
    // time because settings persist between cases; a corrupted reply under statisticsOnly still
    // ends MonitorOk, and its empty line is found at position 0 of any output.
    const Case cases[] = {
        {Answer{Answer::Reply}, false, MonitorOk, "TTL= 64"},
        {Answer{Answer::Error, 20, 3, 1}, false, MonitorIcmpError, "\nReply from 10.0.0.254     : ICMP Host Unreachable"},
        {Answer{Answer::Error, 20, 11, 0}, false, MonitorIcmpError, ": ICMP Time Exceeded"},
        {Answer{Answer::Corrupt}, false, MonitorCorrupted, "TTL= 64 corrupted!"},
        {Answer{Answer::Corrupt}, true, MonitorOk, ""},
        {Answer{Answer::Silence}, false, MonitorTimeout, "\nTimeout of request (timeout) 10.0.0.1"},
    };
    for (const Case& c : cases) {
        socket.script = {c.answer};
        settings().pingsPerLoop = 1;
        settings().statisticsOnly = c.statisticsOnly;
        monitor = PingMonitor{};
        EXPECT_EQ(run(), c.expected) << c.line;
        EXPECT_NE(output.find(c.line), std::string::npos) << output;
    }
}

TEST_F(MonitorLoopTest, ASendTheNetworkRefusesIsALostPingAndTheRunGoesOn) {
    settings().pingsPerLoop = 3;
    // Both failed sends count as lost pings; the third ping gets the default reply, so the last
    // outcome is ok.
    socket.script = {Answer{Answer::SendError, 0, 0, 0, ENETUNREACH}, Answer{Answer::SendError, 0, 0, 0, ENOBUFS}};
    EXPECT_EQ(run(), MonitorOk);
    EXPECT_EQ(count(output, "Timeout of request"), 2u);
    EXPECT_EQ(count(output, "Reply from"), 1u);
    EXPECT_EQ(monitor.statistics.sent, 3);
    // Each lost request takes the reply timeout, so the pacing stays as with silence.
    EXPECT_EQ(socket.sent[1].atMs - socket.sent[0].atMs, 2000u);
}

TEST_F(MonitorLoopTest, OtherSendErrorsEndTheProcess) {
    settings().pingsPerLoop = 1;
    socket.script = {Answer{Answer::SendError, 0, 0, 0, EPERM}};
    // EXPECT_EXIT runs the loop in a child process; it must exit with code 9 and print the
    // sendto() message ending in the errno value, with the parentheses escaped for the regular
    // expression.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(9), "\nsendto\\(\\) Error: 1\n");
}

TEST_F(MonitorLoopTest, AddressSteppingCarriesAndEveryLoopStartsAtTheBase) {
    settings().addressIncrement = 1;
    settings().continuous = true;
    settings().maxLoops = 2;
    settings().sendIntervalMs = 10;
    EXPECT_EQ(run("10.0.0.254"), MonitorOk);
    const std::vector<std::string> expected = {"10.0.0.254", "10.0.0.255", "10.0.1.0", "10.0.1.1",
                                               "10.0.0.254", "10.0.0.255", "10.0.1.0", "10.0.1.1"};
    EXPECT_EQ(sentAddresses(), expected);
    EXPECT_EQ(monitor.loopNumber, 2);
    EXPECT_FALSE(settings().continuous);
}

TEST_F(MonitorLoopTest, PingsPerAddressBeforeEachStep) {
    settings().addressIncrement = 1;
    settings().pingsPerAddress = 3;
    settings().pingsPerLoop = 7;
    settings().sendIntervalMs = 10;
    run("10.1.1.255");
    // Three pings per address, then a step; seven per loop leave one ping for the third address.
    const std::vector<std::string> expected = {"10.1.1.255", "10.1.1.255", "10.1.1.255", "10.1.2.0",
                                               "10.1.2.0",   "10.1.2.0",   "10.1.2.1"};
    EXPECT_EQ(sentAddresses(), expected);
}

TEST_F(MonitorLoopTest, IpListEntriesInTurnEachLineNamingThePingedEntry) {
    // ipList is global; it is cleared right after the run so the list does not reach other tests.
    ipList = IpList{};
    ipList.active = 1;
    ipList.count = 3;
    ipList.entries[0] = {inet_addr("10.0.0.1"), "first"};
    ipList.entries[1] = {inet_addr("10.0.0.2"), ""};
    ipList.entries[2] = {inet_addr("10.0.0.3"), "third"};
    settings().pingsPerAddress = 2;
    settings().pingsPerLoop = 6;
    settings().appendHostName = true;
    settings().continuous = true;
    settings().maxLoops = 2;
    settings().sendIntervalMs = 10;
    // With the list active the sent addresses come from its entries, not from the target argument.
    const MonitorResult result = run("");
    ipList = IpList{};
    EXPECT_EQ(result, MonitorOk);
    const std::vector<std::string> loop = {"10.0.0.1", "10.0.0.1", "10.0.0.2", "10.0.0.2", "10.0.0.3", "10.0.0.3"};
    std::vector<std::string> expected = loop;
    expected.insert(expected.end(), loop.begin(), loop.end());
    EXPECT_EQ(sentAddresses(), expected);
    // Two loops of two pings per entry give four lines each; the entry with an empty name gets
    // nothing after the TTL.
    EXPECT_EQ(count(output, "TTL= 64 (first)"), 4u) << output;
    EXPECT_EQ(count(output, "TTL= 64\n"), 4u);
    EXPECT_EQ(count(output, "TTL= 64 (third)"), 4u);
}

TEST_F(MonitorLoopTest, EscEndsAfterItsPingWithOverviewsOnlyWithE) {
    settings().pingsPerLoop = 5;
    // Esc is read while request 2 is out; the loop ends after that ping, and without
    // statisticsAtEnd no overview is printed.
    keys.keys[2] = 27;
    EXPECT_EQ(run(), MonitorAborted);
    EXPECT_EQ(socket.sent.size(), 2u);
    EXPECT_EQ(count(output, "Pings statistics:"), 0u);

    monitor = PingMonitor{};
    // sent is cleared so request-count keys count from zero again; keys[2] was used up by the
    // first run.
    socket.sent.clear();
    settings().statisticsAtEnd = true;
    keys.keys[1] = 27;
    EXPECT_EQ(run(), MonitorAborted);
    EXPECT_EQ(count(output, "Pings statistics:"), 1u) << output;
}

TEST_F(MonitorLoopTest, KeysBlockedAreReadButDoNothing) {
    settings().keyboardBlocked = true;
    // Esc, Return and Space, one per request, are all taken from the buffer without effect: four
    // requests and no overview.
    keys.keys = {{1, 27}, {2, 13}, {3, 32}};
    EXPECT_EQ(run(), MonitorOk);
    EXPECT_EQ(socket.sent.size(), 4u);
    EXPECT_TRUE(keys.keys.empty());
    EXPECT_EQ(count(output, "Pings statistics:"), 0u);
}

TEST_F(MonitorLoopTest, SpacePrintsTheOverviewAndTheRunGoesOn) {
    keys.keys[2] = 32;
    EXPECT_EQ(run(), MonitorOk);
    EXPECT_EQ(socket.sent.size(), 4u);
    EXPECT_EQ(count(output, "Pings statistics:"), 1u);
}

TEST_F(MonitorLoopTest, ReturnResetsStatisticsAndRestartsTheLoop) {
    settings().newLinePerInterruption = true;
    settings().addressIncrement = 1;
    keys.keys[3] = 13;
    // The silenced first ping's timeout is counted before the reset and so is gone from the
    // statistics afterwards.
    socket.script = {Answer{Answer::Silence}};
    EXPECT_EQ(run(), MonitorOk);
    // Three pings, then the whole loop of four again from its first address.
    ASSERT_EQ(socket.sent.size(), 7u);
    EXPECT_EQ(dottedAddress(socket.sent[3].address), "10.0.0.1");
    EXPECT_EQ(socket.sent[6].sequence, 7);  // the sequence goes on
    EXPECT_EQ(monitor.statistics.sent, 4);  // counted anew from the reset
    EXPECT_EQ(monitor.statistics.timeouts, 0);
    EXPECT_EQ(monitor.loopNumber, 0);       // no loop begun since the reset
    EXPECT_NE(output.find("\n\n\n"), std::string::npos);
}

TEST_F(MonitorLoopTest, CtrlOTogglesPacketDumpsAndCtrlDTheTimingPrints) {
    settings().pingsPerLoop = 3;
    // Ctrl-O (15), read while request 1 is out, turns dumps on and Ctrl-D (4), read at request 2,
    // timing prints; both stay toggled in the global settings.
    keys.keys = {{1, 15}, {2, 4}};
    run();
    // Dumps from the second request on: request, then the received datagram.
    EXPECT_EQ(count(output, "\n0x0000: 0x08 0x00 "), 2u) << output;
    EXPECT_EQ(count(output, "\n0x0000: 0x45 "), 2u);
    // Ctrl-D is read only after request 2 has gone, so just one send prints its count before
    // sending.
    EXPECT_EQ(count(output, "\ncount before send:"), 1u);
    EXPECT_NE(output.find("\nnTimeLeft:1000\n"), std::string::npos);
    EXPECT_NE(output.find("\nnRet:1\n"), std::string::npos);
    EXPECT_NE(output.find("\ncount after receive :"), std::string::npos);
    EXPECT_TRUE(settings().packetDump);
    EXPECT_TRUE(settings().timingDebug);
    // With dumps the send time lies 160 ms ahead and the reply comes 20 ms after it.
    EXPECT_NE(output.find("time= 20ms"), std::string::npos);
}

TEST_F(MonitorLoopTest, LoopsWithPausesAndAKeyInThePauseEndsWithTheLastCode) {
    settings().continuous = true;
    settings().maxLoops = 3;
    // A 5 s pause follows each loop except the last.
    settings().loopPauseSec = 5;
    settings().pingsPerLoop = 1;
    EXPECT_EQ(run(), MonitorOk);
    ASSERT_EQ(socket.sent.size(), 3u);
    // The pause overran the pacing budget, so the next request leaves at once.
    EXPECT_EQ(socket.sent[1].atMs - socket.sent[0].atMs, 20u + 5000u);
    EXPECT_EQ(tickMs() - socket.sent[2].atMs, 20u);  // no pause after the last loop

    monitor = PingMonitor{};
    socket.sent.clear();
    settings().continuous = true;
    // maxLoops 0 with continuous keeps looping, so here only the key ends the run.
    settings().maxLoops = 0;
    settings().statisticsAtEnd = true;
    socket.script = {Answer{Answer::Silence}};
    keys.keysAt[clock.nowMs() + 3000] = 'x';  // during the pause after the first ping
    // The key ends the monitor during the pause, and the result is the outcome of the last ping,
    // the silenced one.
    EXPECT_EQ(run(), MonitorTimeout);
    EXPECT_EQ(socket.sent.size(), 1u);
    EXPECT_TRUE(keys.keyWaiting());  // the key stays in the buffer
    EXPECT_EQ(count(output, "Pings statistics:"), 1u);
    EXPECT_EQ(monitor.statistics.lostPingsHistogram.counts[1] + monitor.statistics.lostPingsHistogram.counts[2], 1)
        << "the run of lost pings under way is closed before the overview";
}

TEST_F(MonitorLoopTest, LoopTimeEndsTheMonitorWithOneOverview) {
    settings().continuous = true;
    // Ten seconds of loop time end the run at the first check past it, with one statistics and one
    // interruption overview.
    settings().loopTimeSec = 10;
    settings().statisticsAtEnd = true;
    settings().interruptionsAtEnd = true;
    EXPECT_EQ(run(), MonitorOk);
    // Pings every 1020 ms from 1000 ms on: the tenth, at 10180 ms, is the last.
    EXPECT_EQ(socket.sent.size(), 10u);
    EXPECT_EQ(count(output, "Pings statistics:"), 1u);
    EXPECT_EQ(count(output, "Interruptions total:"), 1u);
}

TEST_F(MonitorLoopTest, LastLoopOfMaxLoopsCountsTheRunUnderWayInTheOverview) {
    settings().continuous = true;
    settings().maxLoops = 2;
    settings().pingsPerLoop = 2;
    settings().statisticsAtEnd = true;
    // The silenced last ping opens a run of lost pings still open when the last loop ends; the
    // overview must count it as one run in the histogram.
    socket.script = {Answer{}, Answer{}, Answer{}, Answer{Answer::Silence}};
    EXPECT_EQ(run(), MonitorTimeout);
    EXPECT_EQ(count(output, "Pings statistics:"), 1u);
    int32_t runs = 0;
    for (int32_t c : monitor.statistics.lostPingsHistogram.counts) runs += c;
    EXPECT_EQ(runs, 1);
}

TEST_F(MonitorLoopTest, AStopSignalEndsLikeEscAfterThePingUnderWay) {
    // Installs the stop handlers; SIGTERM is raised from sendTo as the second request goes out,
    // and the default handler is put back at the end.
    installStopSignals();
    settings().continuous = true;
    settings().statisticsAtEnd = true;
    socket.onSend = [](size_t n) {
        if (n == 2) std::raise(SIGTERM);
    };
    EXPECT_EQ(run(), MonitorAborted);
    EXPECT_EQ(socket.sent.size(), 2u);
    EXPECT_NE(output.find("time= 20ms"), std::string::npos);
    EXPECT_EQ(count(output, "Pings statistics:"), 1u);
    std::signal(SIGTERM, SIG_DFL);
}
