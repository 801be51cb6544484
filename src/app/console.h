#pragma once
// Process-wide console services: the 10-ms tick clock, waits, keys, the
// beeper, the report sinks, durations and the orderly fatal exits.
#include <cstdint>
#include <cstdio>
#include <string>

// Milliseconds of the active clock rounded to a multiple of 10 (halves up),
// in 32-bit arithmetic that wraps.
uint32_t tickMs();
// The same rounding for a raw clock reading (pure).
uint32_t tickFromRawMs(uint32_t rawMs);

// Returns when tickMs() has advanced by ms rounded to 10 (halves up); a wait
// across the clock's wrap first waits for the wrap. Sleeps to the deadline.
void waitMs(uint32_t ms);

// Waits seconds in steps of stepMs while runFlag is set; a waiting key
// (unless keysBlocked) or a stop signal clears runFlag. The key stays unread.
void pauseLoop(uint32_t seconds, uint32_t stepMs, bool keysBlocked, bool& runFlag);

constexpr int kNoKey = 255;
// The waiting key's code, consumed, or kNoKey (255) when none waits.
int pollKey();

// Throttle of the audible beep: at most one per 1000 ms of the raw clock.
struct BeepThrottle {
    bool firstCall = true;
    uint32_t lastBeepMs = 0;
    // Whether a beep is due now (and, if so, records it).
    bool beepDue(uint32_t nowRawMs);
};
// Sounds the bell on standard error from a short-lived thread, never blocking.
void beepThrottled();

// The report sinks in order: the screen unless -Q, then the log file when -f
// opened one. nullptr ends the sequence.
std::FILE* nextSink(uint16_t n);
// Writes text to every sink in order and flushes the log file, so that an
// observer sees each report at once. A failing log write is reported once.
void writeToSinks(const std::string& text);
// Flushes standard output, standard error and the log file.
void flushAllOutput();

// "%6d%s": below 10000 ms in ms, else in whole seconds rounded half up with
// the unit "s ". The text lives in one shared buffer until the next call.
const char* formatDuration(uint32_t ms);

// "\n%s Error: %d\n" with errno, then the process ends with exit code 9.
[[noreturn]] void fatalSocketError(const char* step);
// "\n%s Error\n", then the process ends with exit code 9.
[[noreturn]] void fatalError(const char* step);
std::string fatalSocketErrorText(const char* step, int code);
std::string fatalErrorText(const char* step);

// "\n%s:%d\n" on standard output, never into the log file.
void debugPrint(const char* label, int32_t value);
std::string debugText(const char* label, int32_t value);

// The four bytes in reverse order.
uint32_t swapBytes32(uint32_t value);

// Ends the process from any thread: flushes every stream, restores the
// terminal, runs the exit hook (which tears down the window) and exits.
[[noreturn]] void endProcess(int code);
// Hook run by endProcess before the process ends; one at a time.
void setExitHook(void (*hook)());

constexpr int kExitFatal = 9;
