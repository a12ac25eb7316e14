/*
 * Gives the file manager its disk side. Reads open plain files, and listing and existence checks
 * go to the disk primitives, but any path under a registered pack prefix is first offered to the
 * base class's routing. Changing the data root or the registrations closes every open pack, so the
 * next call reads the packs afresh.
 */
#include "Tarnwell/Core/File/FileManager.h"

#include "Tarnwell/Core/Base/FileStream.h"
#include "Tarnwell/Core/Base/StreamCreator.h"
#include "Tarnwell/Core/File/Posix/DiskPosix.h"

namespace file {

using base::FileHandlePosix;

FileManager::FileManager() = default;
FileManager::~FileManager() = default;

TWResultEnum FileManager::SetDataRoot(const WString& folder) {
    // On failure nothing else changes, and the open packs are kept.
    if (DiskChangeFolder(folder) != TW_OK)
        return TW_FAIL;
    ClosePacks();  // pack paths are relative to the root
    return TW_OK;
}

void FileManager::RegisterPack(const WString& prefix, const WString& packPath) {
    // Replaces any pack registered for the same prefix.
    mPacks[prefix] = packPath;
    ClosePacks();
}

void FileManager::UnregisterPack(const WString& prefix) {
    mPacks.erase(prefix);
    ClosePacks();
}

std::unique_ptr<base::Stream> FileManager::OpenStream(const WString& path) {
    WString inner;
    FileContainer& target = RouteTo(path, inner);
    if (&target != this)
        return target.OpenStream(inner);
    // Not under a usable pack, so the file is read straight from disk.
    return base::FileStream::OpenNew(path, FileHandlePosix::kRead, FileHandlePosix::kOpenExisting);
}

std::unique_ptr<base::StreamCreator> FileManager::CreateStreamCreator(const WString& path) {
    WString inner;
    FileContainer& target = RouteTo(path, inner);
    if (&target != this)
        return target.CreateStreamCreator(inner);
    return std::make_unique<base::FileStreamCreator>(path, FileHandlePosix::kRead,
                                                     FileHandlePosix::kOpenExisting);
}

std::unique_ptr<base::Stream> FileManager::OpenWriteStream(const WString& path, int disposition) {
    // Never routed: a write under a pack prefix lands on disk, where reads do not see it while the
    // pack exists.
    return base::FileStream::OpenNew(path, FileHandlePosix::kWrite, disposition);
}

void FileManager::DoListFiles(const WString& root, const WString& base, const WString& folder, bool recursive,
                              std::vector<WString>& out, bool namesOnly) {
    // folder grows by one level per recursion, so outputs stay relative to base. Listing 'data/'
    // finds 'data/x/a.png' as 'x/a.png', or as 'data/x/a.png' with the root.
    DiskEnumerate(base + folder, [&](const WString& name, bool isFolder, bool isLink) {
        if (isFolder) {
            // Linked folders are not entered: a link to an ancestor would never end.
            if (recursive && !isLink)
                DoListFiles(root, base, folder + name + u"/", recursive, out, namesOnly);
        } else {
            out.push_back(namesOnly ? folder + name : root + folder + name);
        }
    });
}

void FileManager::DoListFolders(const WString& root, const WString& base, const WString& folder,
                                std::vector<WString>& out, bool namesOnly) {
    // One level only; linked folders are listed here but not followed.
    DiskEnumerate(base + folder, [&](const WString& name, bool isFolder, bool) {
        if (isFolder)
            out.push_back(namesOnly ? folder + name : root + folder + name);
    });
}

// The same rules as a pack's lookup: the first extension present wins, and outIndex is set only on
// a match.
bool FileManager::DoFileExists(const WString& path, const WString* extensions, int count, int* outIndex) {
    if (!extensions)
        return DiskFileExists(path);
    for (int i = 0; i < count; ++i) {
        if (DiskFileExists(path + extensions[i])) {
            if (outIndex)
                *outIndex = i;
            return true;
        }
    }
    return false;
}

bool FileManager::DoFolderExists(const WString& path) {
    return DiskFolderExists(path);
}

}  // namespace file
