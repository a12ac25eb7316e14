#pragma once

#include <functional>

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

}  // namespace file
