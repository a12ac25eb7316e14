#include "Tarnwell/Core/File/Posix/DiskPosix.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace file {

namespace {
bool Native(const base::WString& path, std::string& out) {
    out = base::ToUtf8(path);
    return out.find('\0') == std::string::npos;
}

bool StatPath(const base::WString& path, struct stat& st) {
    std::string native;
    if (!Native(path, native))
        return false;
    if (native.empty())
        native.push_back('.');
    return ::stat(native.c_str(), &st) == 0;
}
}  // namespace

bool DiskFileExists(const base::WString& path) {
    struct stat st;
    return !path.empty() && StatPath(path, st) && !S_ISDIR(st.st_mode);
}

bool DiskFolderExists(const base::WString& path) {
    struct stat st;
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

TWResultEnum DiskCreateFolder(const base::WString& path) {
    std::string native;
    if (path.empty() || !Native(path, native))
        return TW_FAIL;
    if (::mkdir(native.c_str(), 0755) == 0)
        return TW_OK;
    return errno == EEXIST && DiskFolderExists(path) ? TW_OK : TW_FAIL;
}

TWResultEnum DiskRemoveFile(const base::WString& path) {
    std::string native;
    if (path.empty() || !Native(path, native))
        return TW_FAIL;
    return ::unlink(native.c_str()) == 0 ? TW_OK : TW_FAIL;
}

TWResultEnum DiskChangeFolder(const base::WString& path) {
    std::string native;
    if (path.empty() || !Native(path, native))
        return TW_FAIL;
    return ::chdir(native.c_str()) == 0 ? TW_OK : TW_FAIL;
}

void DiskEnumerate(const base::WString& folder,
                   const std::function<void(const base::WString& name, bool isFolder, bool isLink)>& visit) {
    std::string native;
    if (!Native(folder, native))
        return;
    if (native.empty())
        native.push_back('.');
    DIR* dir = ::opendir(native.c_str());
    if (!dir)
        return;
    if (native.back() != '/')
        native.push_back('/');
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool isFolder;
        bool isLink = entry->d_type == DT_LNK;
        if (entry->d_type == DT_DIR) {
            isFolder = true;
        } else if (entry->d_type == DT_REG) {
            isFolder = false;
        } else {
            // Unknown types and symbolic links: ask for what the entry leads to.
            struct stat st;
            if (::lstat((native + name).c_str(), &st) != 0)
                continue;
            isLink = S_ISLNK(st.st_mode);
            if (isLink && ::stat((native + name).c_str(), &st) != 0)
                continue;
            isFolder = S_ISDIR(st.st_mode);
        }
        visit(base::FromUtf8(name), isFolder, isLink);
    }
    ::closedir(dir);
}

}  // namespace file
