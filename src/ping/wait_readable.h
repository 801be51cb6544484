#pragma once
#include <cstdint>

// Waits until the socket is readable, at most ms milliseconds. Returns 0 when
// nothing arrived in time, else the milliseconds still left (at least 1).
// A signal does not end the wait early: it goes on with the time left.
int32_t waitReadable(int socket, int32_t ms);
