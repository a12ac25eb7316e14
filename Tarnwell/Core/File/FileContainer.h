#pragma once

#include <map>
#include <memory>

#include "Tarnwell/Core/File/Container.h"

namespace file {

class Archiver;

// A container whose public operations first route paths under a registered pack prefix into that pack
// (an Archiver opened on first use and cached here), and otherwise use the container's own primitives.
// A registration applies once its pack file exists; from then on loose files under the prefix are not
// consulted, even for names the pack lacks.
class FileContainer : public Container {
public:
    FileContainer();
    ~FileContainer() override;

    std::unique_ptr<FileInfo> GetFileInfo(const WString& path, const WString* extensions = nullptr,
                                          int count = 0, int* outIndex = nullptr) override;
    void ListFiles(const WString& folder, bool recursive, std::vector<WString>& out, bool namesOnly) override;
    void ListFolders(const WString& folder, std::vector<WString>& out, bool namesOnly) override;
    bool FileExists(const WString& path, const WString* extensions = nullptr, int count = 0,
                    int* outIndex = nullptr) override;
    bool FolderExists(const WString& path) override;

    // The container that serves `path` (a pack, or this container) and the path inside it.
    Container& Route(const WString& path, WString& outInner);

    bool IsInPack() const { return mInPack; }

    // Forgets the opened packs (their directories are read again on next use). Invalidates FileInfo objects
    // found in a pack. Used when a pack file is rebuilt or the data root changes.
    void ClosePacks();

protected:
    // Route() for this class's own use: the pack or this container.
    FileContainer& RouteTo(const WString& path, WString& outInner);

    bool mInPack = false;

private:
    std::map<WString, std::unique_ptr<Archiver>> mArchivers;  // by pack file path
};

}  // namespace file
