/*
 * Does the routing part of a container. Each public query first asks RouteTo whether the path lies
 * under a registered pack prefix whose pack file exists; if so, the rest of the path goes to that
 * pack's archiver, otherwise to this container's own primitives. Archivers are created on first
 * use, cached by pack path and dropped by ClosePacks.
 */
#include "Tarnwell/Core/File/FileContainer.h"

#include "Tarnwell/Core/File/Archiver.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"

namespace file {

std::unique_ptr<base::Stream> FileInfo::Open() const {
    return container ? container->OpenStream(path) : nullptr;
}

FileContainer::FileContainer() = default;
FileContainer::~FileContainer() = default;

void FileContainer::ClosePacks() {
    // The next routed call reopens the pack and reads its directory again.
    mArchivers.clear();
}

FileContainer& FileContainer::RouteTo(const WString& path, WString& outInner) {
    outInner = path;
    if (mInPack)
        return *this;  // names inside a pack are never routed again
    // Prefixes are tried in ascending order and the first match wins: with 'vard/' and
    // 'vard/maps/' both registered, 'vard/maps/x' goes to the 'vard/' pack.
    for (const auto& [prefix, packPath] : FileManager::Instance().GetPacks()) {
        if (path.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Asked of this container's own primitive on each call, so while the pack file is missing
        // the loose files stay in use.
        if (!DoFileExists(packPath, nullptr, 0, nullptr))
            continue;
        auto& archiver = mArchivers[packPath];
        if (!archiver)
            archiver = std::make_unique<Archiver>(prefix, packPath, this);
        outInner = path.substr(prefix.size());
        return *archiver;
    }
    return *this;
}

Container& FileContainer::Route(const WString& path, WString& outInner) {
    return RouteTo(path, outInner);
}

std::unique_ptr<FileInfo> FileContainer::GetFileInfo(const WString& path, const WString* extensions,
                                                     int count, int* outIndex) {
    WString inner;
    FileContainer& target = RouteTo(path, inner);
    // The archiver's own RouteTo returns itself, so the recursive call runs the lookup below.
    if (&target != this)
        return target.GetFileInfo(inner, extensions, count, outIndex);

    int index = -1;
    if (!DoFileExists(path, extensions, count, &index))
        return nullptr;
    auto info = std::make_unique<FileInfo>();
    info->name = GetFileName(path);
    // On success with extensions, DoFileExists has set index, so the path names the file actually
    // found, such as 'ui/logo.jpg'.
    info->path = extensions ? path + extensions[index] : path;
    info->container = this;
    info->inPack = mInPack;
    if (outIndex && extensions)
        *outIndex = index;
    return info;
}

void FileContainer::ListFiles(const WString& folder, bool recursive, std::vector<WString>& out,
                              bool namesOnly) {
    WString normalized = NormalizeFolder(folder);
    WString inner;
    FileContainer& target = RouteTo(normalized, inner);
    target.DoListFiles(normalized, inner, u"", recursive, out, namesOnly);
}

void FileContainer::ListFolders(const WString& folder, std::vector<WString>& out, bool namesOnly) {
    WString normalized = NormalizeFolder(folder);
    WString inner;
    FileContainer& target = RouteTo(normalized, inner);
    target.DoListFolders(normalized, inner, u"", out, namesOnly);
}

bool FileContainer::FileExists(const WString& path, const WString* extensions, int count, int* outIndex) {
    WString inner;
    FileContainer& target = RouteTo(path, inner);
    return target.DoFileExists(inner, extensions, count, outIndex);
}

bool FileContainer::FolderExists(const WString& path) {
    // Routed as a folder, so that "vard" finds the pack registered for "vard/".
    WString inner;
    FileContainer& target = RouteTo(NormalizeFolder(path), inner);
    // When not routed, the caller's own spelling goes to the primitive; when routed, the inner
    // path goes, which is empty for the pack's root.
    return target.DoFolderExists(&target == this ? path : inner);
}

}  // namespace file
