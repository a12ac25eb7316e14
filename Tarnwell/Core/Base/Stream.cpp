#include "Tarnwell/Core/Base/Stream.h"

#include <algorithm>

namespace base {

std::vector<uint8_t> ReadAll(Stream& stream, uint64_t limit) {
    // The reported size is only a hint (it may come from damaged data): reserve at most 64 MiB up front and
    // let the vector grow with what is actually read.
    constexpr uint64_t kMaxReserve = 64ull * 1024 * 1024;
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(std::min({stream.GetSize(), limit, kMaxReserve})));
    uint8_t probe[4096];
    while (bytes.size() < limit) {
        size_t room = bytes.capacity() - bytes.size();
        size_t got;
        if (room == 0) {
            // Full as announced: check for more through a small buffer before growing.
            size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof probe, limit - bytes.size()));
            got = stream.Read(probe, want);
            bytes.insert(bytes.end(), probe, probe + got);
        } else {
            size_t want = static_cast<size_t>(std::min<uint64_t>(room, limit - bytes.size()));
            size_t old = bytes.size();
            bytes.resize(old + want);
            got = stream.Read(bytes.data() + old, want);
            bytes.resize(old + got);
        }
        if (got == 0)
            break;
    }
    return bytes;
}

}  // namespace base
