#include "iplist/ip_list.h"

IpList ipList;

uint32_t readIpList(IpList& list, const FileOption&, bool, bool) {
    list.count = 0;
    list.active = 0;
    return 0;
}

uint32_t nextTarget(IpList&) { return 0; }

std::string hostSuffix(const IpList&, bool, bool) { return {}; }
