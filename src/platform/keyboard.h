#pragma once
// Single keys from the controlling terminal, without echo and without Enter.

class KeySource {
public:
    virtual ~KeySource() = default;
    // True when a key is waiting; never blocks and never consumes it.
    virtual bool keyWaiting() = 0;
    // The waiting key's code (0..254), consumed; -1 when none waits.
    virtual int readKey() = 0;
};

// The key source all modes read. Defaults to standard input.
KeySource& activeKeySource();
// Replace the key source (tests); nullptr restores standard input.
void setActiveKeySource(KeySource* source);

// When standard input is a terminal: switch it to single-key mode (no echo,
// no line editing, Enter arrives as 13, Ctrl-D as 4, Ctrl-O as 15, Ctrl-C
// still interrupts) and arrange that it is restored on every normal exit.
// When it is not a terminal nothing is touched and no key ever waits.
void enterKeyMode();

// Put the terminal back as it was found. Safe to call from a signal handler
// and more than once.
void restoreTerminal();
