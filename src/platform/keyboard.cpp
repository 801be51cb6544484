#include "platform/keyboard.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

termios savedMode{};
std::atomic<bool> modeChanged{false};

// Reads standard input only while it is a terminal in single-key mode:
// a pipe or /dev/null must never be mistaken for key presses.
class TerminalKeys final : public KeySource {
public:
    bool keyWaiting() override {
        if (!modeChanged.load()) {
            return false;
        }
        if (pending_ >= 0) {
            return true;
        }
        pollfd p{STDIN_FILENO, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
    }

    int readKey() override {
        if (pending_ >= 0) {
            int key = pending_;
            pending_ = -1;
            return key;
        }
        if (!keyWaiting()) {
            return -1;
        }
        unsigned char buf[16];
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            return -1;
        }
        // A cursor or function key sends ESC followed at once by '[' or 'O'
        // and more bytes; that must not count as the ESC key that quits.
        if (buf[0] == 27 && n > 1 && (buf[1] == '[' || buf[1] == 'O')) {
            return 0xFE;
        }
        if (n > 1) {
            pending_ = buf[1];  // two keys typed between polls: keep the second
        }
        return buf[0];
    }

private:
    int pending_ = -1;
};

TerminalKeys terminalKeys;
KeySource* current = &terminalKeys;

}  // namespace

KeySource& activeKeySource() { return *current; }

void setActiveKeySource(KeySource* source) { current = source != nullptr ? source : &terminalKeys; }

void enterKeyMode() {
    if (modeChanged.load() || !::isatty(STDIN_FILENO)) {
        return;
    }
    if (::tcgetattr(STDIN_FILENO, &savedMode) != 0) {
        return;
    }
    termios raw = savedMode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        return;
    }
    modeChanged.store(true);
    std::atexit(restoreTerminal);
}

void restoreTerminal() {
    if (modeChanged.exchange(false)) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedMode);
    }
}
