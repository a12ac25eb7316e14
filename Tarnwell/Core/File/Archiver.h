#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "Tarnwell/Core/File/FileContainer.h"

namespace file {

// A "twpack" pack archive serving the files below one prefix. The directory is read once, when the
// archive is created. The handle that read it stays open and serves every entry opened through OpenStream
// (each read is positioned, so entries may be read interleaved); the streams share it, so they stay valid
// after the archive is gone, and they keep reading the pack they were opened on even if the file is replaced.
//
// Format (little-endian, no padding): u32 magic length (6), "twpack", u32 entry count, the directory in
// ascending name order, then the entries' bytes in directory order. A directory entry: u32 name length in
// UTF-16 code units, the name's code units (u16 each), u32 size, u32 offset (absolute), u8 flags (0),
// u32 reserved (0).
class Archiver : public FileContainer {
public:
    struct Entry {
        uint32_t size = 0;
        uint32_t offset = 0;
        uint8_t flags = 0;
        uint32_t reserved = 0;
    };
    enum class Status {
        kOk,
        kUnreadable,  // the pack file could not be opened
        kWrongMagic,  // not a pack: no entries
        kTruncated,   // the directory ends early: the entries read so far are served
        kCutShort,    // the directory is whole but entries reach past the file's end: they read short
    };

    // `parent` (not owned, may be null) supplies the root folder the pack path is relative to.
    Archiver(WString prefix, WString packPath, Container* parent);
    ~Archiver() override;

    std::unique_ptr<base::Stream> OpenStream(const WString& name) override;
    std::unique_ptr<base::StreamCreator> CreateStreamCreator(const WString& name) override;
    WString GetRootPath() const override;

    const std::map<WString, Entry>& GetDirectory() const { return mDirectory; }
    Status GetStatus() const { return mStatus; }
    const WString& GetPrefix() const { return mPrefix; }
    const WString& GetPackPath() const { return mPackPath; }
    // The pack file's size when the directory was read.
    uint64_t GetPackSize() const { return mPackSize; }

    static constexpr uint32_t kHeaderSize = 14;      // magic length, magic, entry count
    static constexpr uint32_t kEntryFixedSize = 17;  // name length, size, offset, flags, reserved
    static constexpr char kMagic[] = "twpack";

protected:
    void DoListFiles(const WString& root, const WString& base, const WString& folder, bool recursive,
                     std::vector<WString>& out, bool namesOnly) override;
    void DoListFolders(const WString& root, const WString& base, const WString& folder,
                       std::vector<WString>& out, bool namesOnly) override;
    bool DoFileExists(const WString& name, const WString* extensions, int count, int* outIndex) override;
    bool DoFolderExists(const WString& folder) override;

private:
    void ReadDirectory();
    WString PackFilePath() const;
    // The entry's size, cut to what the pack file holds.
    uint64_t AvailableSize(const Entry& entry, uint64_t packSize) const;

    std::shared_ptr<base::Stream> mFile;  // the open pack file
    Container* mParent;
    WString mPrefix;
    WString mPackPath;
    std::map<WString, Entry> mDirectory;
    Status mStatus = Status::kOk;
    uint64_t mPackSize = 0;
};

}  // namespace file
