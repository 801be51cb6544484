// The IP list reader over arbitrary file contents. Host names are resolved
// by a fake, so no name service is ever asked.
#include "iplist/ip_list.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Decides from the name alone: some names fail, some resolve to 0.0.0.0,
// the rest to an address made from the name.
bool fakeResolve(const std::string& name, uint32_t& address) {
    uint32_t hash = 2166136261u;
    for (const unsigned char c : name) {
        hash = (hash ^ c) * 16777619u;
    }
    if (hash % 4 == 0) {
        return false;
    }
    address = hash % 4 == 1 ? 0 : hash;
    return true;
}

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte chooses the messages: bit 0 verbose, bit 1 debug lines.
    const bool verbose = (data[0] & 1) != 0;
    const bool debug = (data[0] & 2) != 0;
    ++data;
    --size;

    static const std::unique_ptr<IpList> list = std::make_unique<IpList>();
    setHostResolver(fakeResolve);

    FileOption source;
    source.given = true;
    source.name = "fuzz.list";
    // fmemopen refuses an empty buffer; an empty file is the empty stream of /dev/null.
    source.stream = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "r")
                             : std::fopen("/dev/null", "r");
    require(source.stream != nullptr);

    const uint32_t count = readIpList(*list, source, verbose, debug);
    std::fclose(source.stream);

    require(count == list->count && count <= ipListCapacity);
    require((list->active != 0) == (count != 0));
    require(list->cursor == 0);
    for (uint32_t i = 0; i < count; ++i) {
        require(list->entries[i].address != 0);
    }
    // One full round through the targets comes back to the first.
    for (uint32_t i = 0; i < count; ++i) {
        nextTarget(*list);
        hostSuffix(*list, true, true);
    }
    require(list->cursor == 0);
    return 0;
}
