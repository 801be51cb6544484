/*
 * Formats the DNS cache file: a seven-line header holding the time stamp and the list file name,
 * one line for each entry, and a three-line trailer. It also formats the writer's messages, each
 * beginning with a newline.
 */
#include "iplist/dns_cache_text.h"

#include "app/text_format.h"
#include "platform/ipv4.h"

std::string dnsCacheTimeStamp(const std::tm& local) {
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets. Only a positive tm_isdst adds
    // " (DST)"; zero and negative (unknown) add nothing.
    return formatText("%4d-%02d-%02d, %02d:%02d:%02d%s local time", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_isdst > 0 ? " (DST)" : "");
}

std::string dnsCacheHeader(const std::string& timeStamp, const std::string& listFileName) {
    // The last header line is '#' followed by 78 dashes, 79 characters in all.
    return "#\n" + formatText("# DNS cache file, written by Nelko on %s\n", timeStamp.c_str()) + "#\n" +
           formatText("# Based on IP list file %s\n", listFileName.c_str()) + "#\n" +
           "# IP Address      Index  Host name (if applicable)\n" + "#" + std::string(78, '-') + "\n";
}

std::string dnsCacheEntryLine(uint32_t address, uint32_t index, const std::string& hostName) {
    return formatText("%-15s #  %4u  %s\n", dottedAddress(address).c_str(), index, hostName.c_str());
}

std::string dnsCacheTrailer() { return "#\n# End of DNS cache file\n#\n"; }

std::string dnsCacheText(const IpList& list, const std::string& timeStamp, const std::string& listFileName) {
    std::string text = dnsCacheHeader(timeStamp, listFileName);
    for (uint32_t i = 0; i < list.count; ++i) {
        // Indices are 1-based: entry 0 is written as 1.
        text += dnsCacheEntryLine(list.entries[i].address, i + 1, list.entries[i].hostName);
    }
    return text + dnsCacheTrailer();
}

std::string dnsCacheOpeningText(const std::string& cacheFileName) {
    // Information and error texts start with a newline, so each stands on its own line after
    // earlier output.
    return formatText("\nInformation: Opening DNS cache file for writing: %s", cacheFileName.c_str());
}

std::string dnsCacheBeginText(const std::string& cacheFileName) {
    return formatText("\nInformation: Begin writing DNS cache file: %s", cacheFileName.c_str());
}

std::string dnsCacheFinishedText(uint32_t entryLines) {
    return formatText("\nInformation: Finished writing DNS cache file, %u lines", entryLines);
}

std::string dnsCacheOpenErrorText(const std::string& cacheFileName) {
    return formatText("\nError: cannot open DNS cache file for writing: %s", cacheFileName.c_str());
}

std::string dnsCacheWriteErrorText(const std::string& cacheFileName) {
    return formatText("\nError: cannot write DNS cache file: %s", cacheFileName.c_str());
}
