/*
 * Waits on one socket with select, and after each signal resumes with the time not yet spent.
 */
#include "ping/wait_readable.h"

#include "app/console.h"

#include <cerrno>
#include <sys/select.h>

int32_t waitReadable(int socket, int32_t ms) {
    if (ms < 0) {
        ms = 0;
    }
    const uint32_t start = tickMs();
    int32_t left = ms;
    int ready = 0;
    for (;;) {
        fd_set readSet;
        FD_ZERO(&readSet);
        FD_SET(socket, &readSet);
        // On Linux, select may change the timeout, so it is rebuilt on every round.
        timeval timeout{left / 1000, static_cast<suseconds_t>(left % 1000) * 1000};
        ready = ::select(socket + 1, &readSet, nullptr, nullptr, &timeout);
        if (ready >= 0) {
            break;
        }
        if (errno != EINTR) {
            fatalSocketError("select()");
        }
        const uint32_t spent = tickMs() - start;
        left = spent < static_cast<uint32_t>(ms) ? ms - static_cast<int32_t>(spent) : 0;
    }
    if (ready == 0) {
        return 0;
    }
    const uint32_t elapsed = tickMs() - start;
    // A socket that becomes ready just at the deadline still returns 1, which keeps it apart from
    // the 0 of a timeout.
    return elapsed < static_cast<uint32_t>(ms) ? ms - static_cast<int32_t>(elapsed) : 1;
}
