/*
 * Reads a pack's directory once, at construction, into a map ordered by name, and serves the files
 * below one prefix from that map. ReadDirectory streams the header and entries through a buffered
 * little-endian reader. It records a status for each way the file can fall short and keeps the
 * open handle in a shared pointer. OpenStream gives that shared handle to a frame stream bounded
 * by the entry's offset and size, while CreateStreamCreator builds from the pack's path. The
 * listing and existence primitives answer from the map alone, using lower_bound to find the run of
 * names under a folder.
 */
#include "Tarnwell/Core/File/Archiver.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Tarnwell/Core/Base/FileStream.h"
#include "Tarnwell/Core/Base/FrameStream.h"
#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/StreamCreator.h"

namespace file {

namespace {

// True for an empty prefix; when the prefix is longer than s the comparison is unequal, so the
// result is false.
bool StartsWith(const WString& s, const WString& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Buffered little-endian reads of the directory: one system call per 64 KiB instead of one per field.
class DirectoryReader {
public:
    explicit DirectoryReader(base::Stream& stream) : mStream(stream) {}

    bool Read(void* out, size_t count) {
        auto* dst = static_cast<uint8_t*>(out);
        while (count > 0) {
            // The buffer is refilled only once it is drained.
            if (mAt == mEnd) {
                mAt = 0;
                mEnd = mStream.Read(mBuffer, sizeof mBuffer);
                // At end of stream, bytes already copied to out stay there, but the whole read
                // reports failure.
                if (mEnd == 0)
                    return false;
            }
            // A 10-byte request with 4 bytes buffered takes those 4 now and refills for the other
            // 6.
            size_t n = std::min(count, mEnd - mAt);
            std::memcpy(dst, mBuffer + mAt, n);
            mAt += n;
            dst += n;
            count -= n;
        }
        return true;
    }
    bool ReadU32(uint32_t& v) {
        uint8_t b[4];
        if (!Read(b, 4))
            return false;
        // Byte 3 is widened before shifting so its top bit lands in an unsigned value; bytes 01 02
        // 00 00 give 513.
        v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    // Reads `length` code units, growing the string only with what was actually read.
    bool ReadName(uint32_t length, WString& name) {
        name.clear();
        uint8_t chunk[4096];
        while (length > 0) {
            // At most 2048 code units (4096 bytes) per step, so a huge length from a corrupt file
            // costs reads that fail at end of file, not a large allocation up front.
            uint32_t units = std::min<uint32_t>(length, sizeof chunk / 2);
            if (!Read(chunk, units * 2))
                return false;
            for (uint32_t i = 0; i < units; ++i) {
                // Low byte first: bytes 41 00 give u'A'.
                name.push_back(static_cast<char16_t>(chunk[2 * i] | (chunk[2 * i + 1] << 8)));
            }
            length -= units;
        }
        return true;
    }

private:
    base::Stream& mStream;
    uint8_t mBuffer[64 * 1024];
    // mAt is the next unread byte and mEnd the count delivered by the last refill; equal values
    // mean the buffer is empty.
    size_t mAt = 0;
    size_t mEnd = 0;
};

}  // namespace

Archiver::Archiver(WString prefix, WString packPath, Container* parent)
    : mParent(parent), mPrefix(std::move(prefix)), mPackPath(std::move(packPath)) {
    // Set before the directory is read: RouteTo on a container with this flag returns the
    // container itself, so names inside the pack are never matched against pack prefixes again.
    mInPack = true;
    ReadDirectory();
}

Archiver::~Archiver() = default;

WString Archiver::PackFilePath() const {
    return (mParent ? mParent->GetRootPath() : WString()) + mPackPath;
}

WString Archiver::GetRootPath() const {
    // The parent's root plus the prefix; under the file manager, whose root is empty, a pack for
    // 'vard/' reports 'vard/'.
    return (mParent ? mParent->GetRootPath() : WString()) + mPrefix;
}

void Archiver::ReadDirectory() {
    auto file = base::FileStream::OpenNew(PackFilePath(), base::FileHandlePosix::kRead,
                                          base::FileHandlePosix::kOpenExisting);
    // On failure the directory stays empty, so every lookup misses.
    if (!file) {
        mStatus = Status::kUnreadable;
        TW_LOG_ERROR(u"Cannot open the pack '%s': nothing under '%s' can be read.\n", PackFilePath(),
                     mPrefix);
        return;
    }
    // Captured once; AvailableSize bounds every entry by this value, not by the file's current
    // size.
    mPackSize = file->GetSize();
    // The reader lives on the heap because it carries a 64 KiB buffer. It refers to the stream
    // object itself, and moving the owning pointer into mFile does not relocate that object.
    auto reader = std::make_unique<DirectoryReader>(*file);
    mFile = std::move(file);

    uint32_t magicLength = 0;
    // Six bytes: kMagic without its terminating null. The stored length must be exactly 6 before
    // the bytes are compared.
    char magic[sizeof kMagic - 1];
    if (!reader->ReadU32(magicLength) || magicLength != sizeof magic || !reader->Read(magic, sizeof magic) ||
        std::memcmp(magic, kMagic, sizeof magic) != 0) {
        mStatus = Status::kWrongMagic;
        TW_LOG_ERROR(u"'%s' is not a pack (wrong magic): nothing under '%s' can be read.\n", PackFilePath(),
                     mPrefix);
        return;
    }
    // The count comes from the file: entries are read one by one until it is reached or the file ends,
    // never allocated from it.
    uint32_t count = 0;
    if (!reader->ReadU32(count)) {
        mStatus = Status::kTruncated;
        TW_LOG_ERROR(u"The pack '%s' ends before its entry count.\n", PackFilePath());
        return;
    }
    WString name;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t nameLength = 0;
        // The fixed tail of an entry: size in bytes 0-3, offset in 4-7, flags in 8, reserved in
        // 9-12.
        uint8_t record[13];
        if (!reader->ReadU32(nameLength) || !reader->ReadName(nameLength, name) ||
            !reader->Read(record, sizeof record)) {
            mStatus = Status::kTruncated;
            TW_LOG_ERROR(u"The directory of the pack '%s' ends after %d of %d entries.\n", PackFilePath(),
                         static_cast<uint32_t>(mDirectory.size()), count);
            return;
        }
        auto u32 = [&](int at) {
            return record[at] | (record[at + 1] << 8) | (record[at + 2] << 16) |
                   (static_cast<uint32_t>(record[at + 3]) << 24);
        };
        // Record bytes 10 00 00 00 then 40 00 00 00 give size 16 at offset 64.
        Entry entry{static_cast<uint32_t>(u32(0)), static_cast<uint32_t>(u32(4)), record[8],
                    static_cast<uint32_t>(u32(9))};
        mDirectory.emplace(name, entry);  // a repeated name keeps its first entry
    }
    // A pack cut short (a broken download or copy) keeps its directory: say so once, not per file read.
    const auto pastEnd = std::count_if(mDirectory.begin(), mDirectory.end(), [&](const auto& e) {
        // Summed in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32 bits and
        // look in range.
        return uint64_t(e.second.offset) + e.second.size > mPackSize;
    });
    if (pastEnd > 0) {
        mStatus = Status::kCutShort;
        TW_LOG_ERROR(
            u"The pack '%s' is cut short: %d of its %d entries reach past its end (%d bytes) and "
            u"read short.\n",
            PackFilePath(), static_cast<uint32_t>(pastEnd), static_cast<uint32_t>(mDirectory.size()),
            static_cast<uint32_t>(std::min<uint64_t>(mPackSize, UINT32_MAX)));
    }
}

uint64_t Archiver::AvailableSize(const Entry& entry, uint64_t packSize) const {
    // A 100-byte pack and an entry at offset 90 of size 20 give 10 bytes; an offset of 100 or more
    // gives 0.
    if (entry.offset >= packSize)
        return 0;
    return std::min<uint64_t>(entry.size, packSize - entry.offset);
}

std::unique_ptr<base::Stream> Archiver::OpenStream(const WString& name) {
    auto it = mDirectory.find(name);
    if (it == mDirectory.end() || !mFile)
        return nullptr;
    // The size read with the directory: a pack that shrank since only gives short reads.
    return std::make_unique<base::FrameStream>(mFile, it->second.offset,
                                               AvailableSize(it->second, mPackSize));
}

std::unique_ptr<base::StreamCreator> Archiver::CreateStreamCreator(const WString& name) {
    auto it = mDirectory.find(name);
    if (it == mDirectory.end())
        return nullptr;
    // Built from the pack's path rather than the shared handle; the offset and the size bound
    // still come from the directory read at construction.
    auto file = std::make_unique<base::FileStreamCreator>(PackFilePath(), base::FileHandlePosix::kRead,
                                                          base::FileHandlePosix::kOpenExisting);
    return std::make_unique<base::FrameStreamCreator>(std::move(file), it->second.offset,
                                                      AvailableSize(it->second, mPackSize));
}

bool Archiver::DoFileExists(const WString& name, const WString* extensions, int count, int* outIndex) {
    // Without extensions the exact name is looked up and outIndex is left untouched.
    if (!extensions)
        return mDirectory.count(name) != 0;
    // Extensions are tried in order and the first one present wins. For 'ui/logo' with '.png' then
    // '.jpg', and only 'ui/logo.jpg' stored, outIndex becomes 1.
    for (int i = 0; i < count; ++i) {
        if (mDirectory.count(name + extensions[i])) {
            if (outIndex)
                *outIndex = i;
            return true;
        }
    }
    return false;
}

bool Archiver::DoFolderExists(const WString& folder) {
    WString prefix = folder;
    // Both separator kinds are trimmed, so 'maps\' and 'maps//' both test 'maps/'.
    while (!prefix.empty() && (prefix.back() == u'/' || prefix.back() == u'\\'))
        prefix.pop_back();
    if (prefix.empty())
        return true;  // the pack's own root
    prefix.push_back(u'/');
    // Names are sorted, so the first name not below 'maps/' is the only candidate. A stored
    // 'maps/a.png' gives true; if only 'mapsx' follows, the prefix test fails.
    auto it = mDirectory.lower_bound(prefix);
    return it != mDirectory.end() && StartsWith(it->first, prefix);
}

void Archiver::DoListFiles(const WString& root, const WString& base, const WString& folder, bool recursive,
                           std::vector<WString>& out, bool namesOnly) {
    // Names starting with base plus folder form one contiguous run of the map, from lower_bound up
    // to the first name without the prefix.
    WString prefix = base + folder;
    for (auto it = mDirectory.lower_bound(prefix); it != mDirectory.end() && StartsWith(it->first, prefix);
         ++it) {
        // Non-recursive listing skips any name with a separator beyond the prefix, that is, one
        // inside a subfolder.
        if (!recursive && it->first.find(u'/', prefix.size()) != WString::npos)
            continue;
        // Strips base. When 'vard/maps/' is routed with base 'maps/', the entry 'maps/a.png'
        // becomes 'a.png', or 'vard/maps/a.png' with the root prepended.
        WString remaining = it->first.substr(base.size());
        out.push_back(namesOnly ? remaining : root + remaining);
    }
}

void Archiver::DoListFolders(const WString& root, const WString& base, const WString& folder,
                             std::vector<WString>& out, bool namesOnly) {
    WString prefix = base + folder;
    // The set drops the name each further file of a subfolder repeats, and it sorts: 'maps/sea/a',
    // 'maps/sea/b' and 'maps/land/c' give 'land' then 'sea'.
    std::set<WString> folders;
    for (auto it = mDirectory.lower_bound(prefix); it != mDirectory.end() && StartsWith(it->first, prefix);
         ++it) {
        size_t slash = it->first.find(u'/', prefix.size());
        // Skips files directly under the prefix and the empty folder name a doubled separator
        // would produce.
        if (slash == WString::npos || slash == prefix.size())
            continue;
        folders.insert(it->first.substr(prefix.size(), slash - prefix.size()));
    }
    for (const WString& name : folders)
        out.push_back(namesOnly ? folder + name : root + folder + name);
}

}  // namespace file
