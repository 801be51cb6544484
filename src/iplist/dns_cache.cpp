#include "iplist/dns_cache.h"

int writeDnsCache(const IpList&, const FileOption&, const FileOption&, bool) { return 0; }
