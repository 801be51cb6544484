#include "platform/signals.h"

#include "platform/keyboard.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

std::atomic<int> requestedBy{0};

void onStopSignal(int sig) {
    int previous = requestedBy.exchange(sig);
    if (previous == SIGINT && sig == SIGINT) {
        restoreTerminal();
        static const char text[] = "\n";
        ssize_t ignored = ::write(STDERR_FILENO, text, sizeof text - 1);
        (void)ignored;
        ::_exit(kInterruptedExitCode);
    }
}

}  // namespace

void installStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted reads and writes so that standard output never sees
    // EINTR; select() and poll() still return early and callers wait on.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A closed pipe on standard output must end with an error, not a signal.
    signal(SIGPIPE, SIG_IGN);
}

bool stopRequested() { return requestedBy.load() != 0; }

void clearStopRequest() { requestedBy.store(0); }
