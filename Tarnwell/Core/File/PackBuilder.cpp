/*
 * Writes a pack from the loose files under a prefix in two phases. It first removes any old pack,
 * because while that pack exists a registered prefix's listing would read the pack instead of the
 * disk. It then lists and sorts the names, sizes each file and assigns offsets after a directory
 * whose length follows from the names alone. Last, it serializes the directory into one buffer,
 * writes it and copies each file in 1 MiB chunks; any failure deletes the partial pack.
 */
#include "Tarnwell/Core/File/PackBuilder.h"

#include <algorithm>
#include <vector>

#include "Tarnwell/Core/Base/FileStream.h"
#include "Tarnwell/Core/File/Archiver.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/File/Posix/DiskPosix.h"

namespace file {

namespace {

constexpr size_t kCopyChunk = 1024 * 1024;

struct PackItem {
    WString name;
    uint32_t size = 0;
    uint32_t offset = 0;
};

// Always returns TW_FAIL; the message is stored only when a target was given.
TWResultEnum Fail(WString* error, const WString& message) {
    if (error)
        *error = message;
    return TW_FAIL;
}

// The loose file itself: while the pack is being written, the file manager would route into it.
std::unique_ptr<base::Stream> OpenLoose(const WString& path) {
    return base::FileStream::OpenNew(path, base::FileHandlePosix::kRead,
                                     base::FileHandlePosix::kOpenExisting);
}

// Copies exactly `size` bytes of the loose file into the pack.
bool CopyInto(base::Stream& pack, const WString& path, uint32_t size, std::vector<uint8_t>& buffer) {
    auto in = OpenLoose(path);
    if (!in)
        return false;
    uint64_t left = size;
    while (left > 0) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
        if (in->Read(buffer.data(), want) != want)
            return false;  // the file shrank meanwhile
        if (pack.Write(buffer.data(), want) != want)
            return false;
        left -= want;
    }
    return true;
}

}  // namespace

TWResultEnum BuildPack(const WString& prefix, const WString& packPath, WString* error) {
    FileManager& manager = FileManager::Instance();
    manager.ClosePacks();  // the cached directory would describe the old pack
    if (DiskFileExists(packPath) && DiskRemoveFile(packPath) != TW_OK) {
        return Fail(error, u"cannot delete the old pack '" + packPath + u"'");
    }

    WString folder = NormalizeFolder(prefix);
    std::vector<WString> names;
    // Recursive, with names relative to folder, for example 'maps/a.png' under 'vard/'.
    manager.ListFiles(folder, true, names, true);
    std::sort(names.begin(), names.end());  // code-unit order

    std::vector<PackItem> items;
    items.reserve(names.size());
    // Directory length is 14 header bytes, plus 17 per entry and 2 per name code unit. Names
    // 'a.png' and 'b/c.txt' give 14 + 27 + 31 = 72, the first entry's offset.
    uint64_t offset = Archiver::kHeaderSize;
    for (WString& name : names)
        offset += Archiver::kEntryFixedSize + 2ull * name.size();
    for (WString& name : names) {
        auto in = OpenLoose(folder + name);
        if (!in)
            return Fail(error, u"cannot open '" + folder + name + u"'");
        uint64_t size = in->GetSize();
        // Offsets are stored in 32 bits, so each entry must end within 4 GiB; the 64-bit sum
        // catches this before the casts below could truncate.
        if (size > UINT32_MAX || offset + size > UINT32_MAX) {
            return Fail(error, u"'" + folder + name + u"' does not fit into a pack (4 GiB at most)");
        }
        // The size is fixed here. CopyInto later copies exactly this many bytes, so a file that
        // grew is cut to this size and one that shrank fails the build.
        items.push_back({std::move(name), static_cast<uint32_t>(size), static_cast<uint32_t>(offset)});
        offset += size;
    }

    // The directory is exactly as large as the first offset says.
    std::vector<uint8_t> header(items.empty() ? Archiver::kHeaderSize : items.front().offset);
    uint8_t* at = header.data();
    auto put32 = [&at](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            *at++ = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(sizeof Archiver::kMagic - 1);
    // The magic without its terminating null.
    for (size_t i = 0; i + 1 < sizeof Archiver::kMagic; ++i)
        *at++ = static_cast<uint8_t>(Archiver::kMagic[i]);
    put32(static_cast<uint32_t>(items.size()));
    for (const PackItem& item : items) {
        put32(static_cast<uint32_t>(item.name.size()));
        for (char16_t c : item.name) {
            *at++ = static_cast<uint8_t>(c & 0xFF);
            *at++ = static_cast<uint8_t>(c >> 8);
        }
        put32(item.size);
        put32(item.offset);
        *at++ = 0;  // flags
        put32(0);   // reserved
    }

    auto pack = base::FileStream::OpenNew(packPath, base::FileHandlePosix::kWrite,
                                          base::FileHandlePosix::kCreateOrTruncate);
    if (!pack)
        return Fail(error, u"cannot create the pack '" + packPath + u"'");
    bool ok = pack->Write(header.data(), header.size()) == header.size();
    WString failed;
    std::vector<uint8_t> buffer(kCopyChunk);
    for (size_t i = 0; ok && i < items.size(); ++i) {
        ok = CopyInto(*pack, folder + items[i].name, items[i].size, buffer);
        if (!ok)
            failed = folder + items[i].name;
    }
    // Closed before the file may be removed.
    pack.reset();
    if (!ok) {
        DiskRemoveFile(packPath);
        // An empty name means the header write failed before any copy began.
        if (!failed.empty())
            return Fail(error, u"cannot copy '" + failed + u"' into the pack '" + packPath + u"'");
        return Fail(error, u"cannot write the pack '" + packPath + u"'");
    }
    return TW_OK;
}

TWResultEnum BuildRegisteredPacks(WString* error) {
    // A copy: building must not depend on the registrations changing meanwhile.
    auto packs = FileManager::Instance().GetPacks();
    for (const auto& [prefix, packPath] : packs) {
        TWResultEnum result = BuildPack(prefix, packPath, error);
        // Packs built earlier stay on disk when a later one fails.
        if (result != TW_OK)
            return result;
    }
    return TW_OK;
}

}  // namespace file
