#pragma once
// Orderly stop on SIGINT, SIGTERM and SIGHUP: the handler only raises a flag
// that the running mode reads between its steps. A second SIGINT ends the
// process at once (after restoring the terminal), for a loop that is stuck.

void installStopSignals();

// True once a stop signal arrived.
bool stopRequested();

// Tests: forget an earlier stop request.
void clearStopRequest();

// Exit code used when a second SIGINT ends the process at once.
constexpr int kInterruptedExitCode = 130;
