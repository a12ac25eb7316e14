#pragma once

#include <functional>
#include <string>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/WString.h"

namespace file {

// The file-system calls behind the disk containers. Relative paths resolve against the current folder.
bool DiskFileExists(const base::WString& path);            // exists and is not a folder
bool DiskFolderExists(const base::WString& path);          // "" is the current folder
TWResultEnum DiskCreateFolder(const base::WString& path);  // TW_OK if it exists afterwards as a folder
TWResultEnum DiskRemoveFile(const base::WString& path);
TWResultEnum DiskChangeFolder(const base::WString& path);
// Calls `visit` for every entry of the folder ("" is the current folder) but "." and "..", in the
// platform's order. Symbolic links count as what they lead to; `isLink` tells them apart so that
// recursive walks do not follow them into loops.
void DiskEnumerate(const base::WString& folder,
                   const std::function<void(const base::WString& name, bool isFolder, bool isLink)>& visit);

// Replaces a file with new contents so that a crash at any moment leaves either the old or the new file,
// never a part of one: the bytes go to a temporary file beside it ("<name>.tmp-<process id>"), which is
// synced, renamed over the file, and the folder synced. On failure the temporary file is removed, the old
// file stays, and `error` (when given) tells why.
TWResultEnum DiskReplaceFile(const base::WString& path, const void* data, size_t size,
                             std::string* error = nullptr);
// Removes the temporary files that an interrupted DiskReplaceFile of this path left behind (those of other
// processes; the caller's own is never there between calls).
void DiskRemoveStaleReplacements(const base::WString& path);

}  // namespace file
