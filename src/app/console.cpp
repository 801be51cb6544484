#include "app/console.h"

#include "app/settings.h"
#include "app/text_format.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/signals.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <unistd.h>

uint32_t tickFromRawMs(uint32_t rawMs) { return (rawMs + 5u) / 10u * 10u; }

uint32_t tickMs() { return tickFromRawMs(activeClock().nowMs()); }

namespace {

constexpr uint32_t kLastTick = 4294967290u;  // the highest value tickMs() takes

// Sleeps until the raw clock reaches rawTarget, or at least 1 ms.
void sleepUntilRaw(Clock& clock, uint32_t rawTarget) {
    auto distance = static_cast<int32_t>(rawTarget - clock.nowMs());
    clock.sleepMs(distance > 0 ? static_cast<uint32_t>(distance) : 1u);
}

// Sleeps until tickMs() has wrapped below start.
void waitForWrap(Clock& clock, uint32_t start) {
    while (tickMs() >= start && !stopRequested()) {
        sleepUntilRaw(clock, kLastTick + 1u);  // the first raw reading that rounds to 0
    }
}

}  // namespace

void waitMs(uint32_t ms) {
    // Returns as soon as tickMs() + 5 exceeds start + ms: at start + 100 for
    // 100, start + 20 for 15, start + 10 for 14, at once for 0 to 4. Sleeps
    // straight to that moment instead of polling.
    Clock& clock = activeClock();
    const uint32_t start = tickMs();
    const uint32_t end = start + ms;
    if (end < start) {
        waitForWrap(clock, start);
    }
    if (end < 5u) {
        return;
    }
    // The first tick value that ends the wait: a multiple of 10 at or above end - 4.
    const uint64_t target = (static_cast<uint64_t>(end) - 4u + 9u) / 10u * 10u;
    if (target > kLastTick) {
        // The deadline falls on the wrap itself, which no tick before it
        // reaches: the wait ends when the clock wraps.
        waitForWrap(clock, start);
        return;
    }
    // A stop signal cuts the wait short so that the run can end promptly.
    while (tickMs() < target && !stopRequested()) {
        sleepUntilRaw(clock, static_cast<uint32_t>(target) - 5u);
    }
}

void pauseLoop(uint32_t seconds, uint32_t stepMs, bool keysBlocked, bool& runFlag) {
    if (stepMs == 0) {
        return;
    }
    uint32_t steps = seconds * 1000u / stepMs;
    while (steps > 0 && runFlag) {
        waitMs(stepMs);
        --steps;
        if ((!keysBlocked && activeKeySource().keyWaiting()) || stopRequested()) {
            runFlag = false;
        }
    }
}

int pollKey() {
    KeySource& keys = activeKeySource();
    if (!keys.keyWaiting()) {
        return kNoKey;
    }
    int key = keys.readKey();
    return key < 0 ? kNoKey : key;
}

bool BeepThrottle::beepDue(uint32_t nowRawMs) {
    if (firstCall) {
        firstCall = false;
        lastBeepMs = nowRawMs;
        return true;
    }
    if (nowRawMs >= lastBeepMs + 1000u || nowRawMs < lastBeepMs) {
        lastBeepMs = nowRawMs;
        return true;
    }
    return false;
}

void beepThrottled() {
    static BeepThrottle throttle;
    if (!throttle.beepDue(activeClock().nowMs())) {
        return;
    }
    try {
        std::thread([] {
            std::fprintf(stderr, "%c", 7);
            std::fflush(stderr);
        }).detach();
    } catch (...) {
        // No thread, no beep: the bell is a courtesy, never a reason to stop.
    }
}

std::FILE* nextSink(uint16_t n) {
    unsigned index = n;
    if (pingSettings.strictQuiet) {
        ++index;
    }
    if (index == 0) {
        return stdout;
    }
    if (index == 1 && pingSettings.logFile.given) {
        return pingSettings.logFile.stream;
    }
    return nullptr;
}

namespace {

std::atomic<bool> logFailureReported{false};

void checkLogFile(std::FILE* log) {
    if (log == nullptr) {
        return;
    }
    if ((std::fflush(log) != 0 || std::ferror(log) != 0) && !logFailureReported.exchange(true)) {
        int code = errno;
        std::fprintf(stderr, "\nWarning: cannot write log file %s: %s",
                     pingSettings.logFile.name.c_str(), std::strerror(code));
    }
}

}  // namespace

void writeToSinks(const std::string& text) {
    for (uint16_t n = 0;; ++n) {
        std::FILE* sink = nextSink(n);
        if (sink == nullptr) {
            break;
        }
        std::fwrite(text.data(), 1, text.size(), sink);
        if (sink != stdout) {
            checkLogFile(sink);
        }
    }
}

void flushAllOutput() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (pingSettings.logFile.given) {
        checkLogFile(pingSettings.logFile.stream);
    }
}

const char* formatDuration(uint32_t ms) {
    static char buffer[32];
    if (ms < 10000u) {
        std::snprintf(buffer, sizeof buffer, "%6d%s", static_cast<int>(ms), "ms");
    } else {
        std::snprintf(buffer, sizeof buffer, "%6d%s", static_cast<int>((ms + 500u) / 1000u), "s ");
    }
    return buffer;
}

std::string fatalSocketErrorText(const char* step, int code) {
    return formatText("\n%s Error: %d\n", step, code);
}

std::string fatalErrorText(const char* step) { return formatText("\n%s Error\n", step); }

void fatalSocketError(const char* step) {
    int code = errno;
    std::fflush(stdout);
    std::fputs(fatalSocketErrorText(step, code).c_str(), stderr);
    endProcess(kExitFatal);
}

void fatalError(const char* step) {
    std::fflush(stdout);
    std::fputs(fatalErrorText(step).c_str(), stderr);
    endProcess(kExitFatal);
}

std::string debugText(const char* label, int32_t value) { return formatText("\n%s:%d\n", label, value); }

void debugPrint(const char* label, int32_t value) { std::fputs(debugText(label, value).c_str(), stdout); }

uint32_t swapBytes32(uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}

namespace {
std::atomic<void (*)()> exitHook{nullptr};
}

void setExitHook(void (*hook)()) { exitHook.store(hook); }

void endProcess(int code) {
    flushAllOutput();
    restoreTerminal();
    if (auto hook = exitHook.exchange(nullptr)) {
        hook();
    }
    flushAllOutput();
    // Leave without running static destructors: another thread (the window)
    // may still be inside the toolkit, and everything worth keeping is flushed.
    ::_exit(code);
}
