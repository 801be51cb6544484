#pragma once
#include "app/settings.h"
#include "iplist/ip_list.h"

// Writes the resolved list as a DNS cache file that -b reads back. Returns
// the number of entry lines; ends the process with exit code 7 when the file
// cannot be written.
int writeDnsCache(const IpList& list, const FileOption& cacheFile, const FileOption& listFile, bool verbose);
