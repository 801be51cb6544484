#pragma once
// Classification of one echo exchange. Negative: not for us, keep waiting;
// 0: no answer; 1, 2: the awaited reply; 256 and more: an ICMP error about
// the awaited request, type in the second byte, unreachable code in the low byte.
#include <cstdint>

using EchoResult = int32_t;

constexpr EchoResult EchoIgnoredForeign = -3;
constexpr EchoResult EchoIgnoredIcmp = -2;
constexpr EchoResult EchoIgnoredShort = -1;
constexpr EchoResult EchoTimeout = 0;
constexpr EchoResult EchoOk = 1;
constexpr EchoResult EchoCorrupted = 2;
constexpr EchoResult EchoUnreachable = 0x300;  // + code
constexpr EchoResult EchoSourceQuench = 0x400;
constexpr EchoResult EchoRedirect = 0x500;
constexpr EchoResult EchoTimeExceeded = 0xB00;
constexpr EchoResult EchoParameterProblem = 0xC00;

inline bool isIcmpErrorResult(EchoResult r) { return r >= 3; }
