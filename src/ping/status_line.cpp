/*
 * Formats the status line and keeps its ping rate and tick references; refreshStatusLine calls
 * these on each refresh.
 */
#include "ping/status_line.h"

#include "app/console.h"
#include "app/text_format.h"

std::string statusHeaderText() {
    // The second line is an all-zero status line, so the first refresh has a line to backspace
    // over.
    return "\nTime(hh:mm:ss) sent    lost  ICMP   CRC  pings/s     loop  interr.   count\n"
           "00:00:00          0       0     0     0      0.0        0      0ms       0";
}

std::string statusLineText(const HourMinuteSecond& time, const MonitorStatistics& stats,
                           const StatusLine& status, int32_t loopNumber) {
    std::string interruption = formatDuration(stats.shownInterruptionMs);
    return formatText("%2.2d:%2.2d:%2.2d  %9d %7d %5d %5d %6d.%1.1d %8d %8s%c %6d", time.hours, time.minutes,
                      time.seconds, stats.sent, stats.timeouts, stats.icmpErrors, stats.corrupted,
                      status.rateWhole, status.rateTenths, loopNumber, interruption.c_str(),
                      stats.shownOverloadMark, stats.interruptions);
}

void updatePingRate(StatusLine& status, uint32_t nowTick) {
    // The -1 start value of requestsSinceRate also skips the computation.
    if (status.requestsSinceRate <= 0 || nowTick == status.rateReferenceTick) return;
    // Time is rounded to 10 ms units. Example: 25 requests in 1234 ms give 123 units; 250000 / 123
    // = 2032 hundredths, which rounds to 203 tenths, or 20.3 pings/s.
    uint32_t tenMsUnits = (nowTick - status.rateReferenceTick + 5u) / 10u;
    if (tenMsUnits == 0) return;  // less than 5 ms: too short to tell a rate
    status.rateReferenceTick = nowTick;
    uint64_t hundredTimesRate = static_cast<uint64_t>(status.requestsSinceRate) * 10000u / tenMsUnits;
    uint64_t tenTimesRate = (hundredTimesRate + 5u) / 10u;
    status.rateWhole = static_cast<int32_t>(tenTimesRate / 10u);
    status.rateTenths = static_cast<int32_t>(tenTimesRate % 10u);
    status.requestsSinceRate = 0;
}

void restartTicksAfterWrap(StatusLine& status, uint32_t& monitorStartTick, uint32_t nowTick) {
    if (nowTick >= monitorStartTick) return;
    monitorStartTick = 0;
    status.rateReferenceTick = 0;
    status.requestsSinceRate = 0;
}
