#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/WString.h"

namespace base {

// A byte stream. Seek origins: 0 from the start, 1 from the current position, 2 from the end.
class Stream {
public:
    virtual bool IsEnd() const = 0;
    virtual uint64_t GetSize() const = 0;
    virtual ~Stream() = default;
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual size_t Write(const void* buffer, size_t count) = 0;
    virtual int64_t Seek(int64_t offset, int origin) = 0;
};

// Opens a stream later, on demand.
class StreamCreator {
public:
    virtual ~StreamCreator() = default;
    virtual TWResultEnum Create(std::unique_ptr<Stream>& out) = 0;
};

// Reads the rest of a stream into a byte vector (at most `limit` bytes).
std::vector<uint8_t> ReadAll(Stream& stream, uint64_t limit = UINT64_MAX);

}  // namespace base
