#pragma once
// The DNS cache file's text and the cache writer's messages.
#include "iplist/ip_list.h"

#include <cstdint>
#include <ctime>
#include <string>

// "2024-03-31, 14:05:09 (DST) local time": " (DST)" only while daylight
// saving time is in effect.
std::string dnsCacheTimeStamp(const std::tm& local);
// The seven header lines.
std::string dnsCacheHeader(const std::string& timeStamp, const std::string& listFileName);
// "%-15s #  %4d  %s\n": address, 1-based index, host name (empty for a numeric entry).
std::string dnsCacheEntryLine(uint32_t address, uint32_t index, const std::string& hostName);
// The three trailer lines.
std::string dnsCacheTrailer();
// The whole file for the list's entries.
std::string dnsCacheText(const IpList& list, const std::string& timeStamp, const std::string& listFileName);

std::string dnsCacheOpeningText(const std::string& cacheFileName);
std::string dnsCacheBeginText(const std::string& cacheFileName);
std::string dnsCacheFinishedText(uint32_t entryLines);
std::string dnsCacheOpenErrorText(const std::string& cacheFileName);
std::string dnsCacheWriteErrorText(const std::string& cacheFileName);
