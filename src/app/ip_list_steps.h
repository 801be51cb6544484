#pragma once
// The IP list mode (-b) up to the point where pinging begins.
#include "app/settings.h"
#include "iplist/ip_list.h"

// Checks the mode against -c and -r (exit code 6), reads the list file into
// list (exit code 7 when it cannot be opened), sets pingsPerLoop from the
// list, shows the IP list help when no entry is valid (exit code 5) and, with
// -W, writes the DNS cache file and ends with exit code 8. Returns only when
// pinging the list is to begin. All messages go to standard error.
void prepareIpList(PingSettings& settings, IpList& list);

constexpr int kExitIpListIncompatible = 6;
constexpr int kExitListFileUnreadable = 7;
constexpr int kExitDnsCacheWritten = 8;
