#include "Tarnwell/Core/File/Posix/DiskPosix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

namespace {
constexpr char kTemporaryMark[] = ".tmp-";

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The folder part of a native path ("." for a bare name) and the name part.
void SplitNative(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

TWResultEnum DiskReplaceFile(const base::WString& path, const void* data, size_t size, std::string* error) {
    std::string native;
    if (path.empty() || !Native(path, native)) {
        if (error)
            *error = "not a usable path";
        return TW_FAIL;
    }
    std::string folder, name;
    SplitNative(native, folder, name);
    const std::string temp = native + kTemporaryMark + std::to_string(::getpid());
    auto fail = [&](bool removeTemp) {
        if (error)
            *error = std::strerror(errno);
        if (removeTemp)
            ::unlink(temp.c_str());
        return TW_FAIL;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(false);
    bool ok = WriteAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), native.c_str()) != 0)
        return fail(true);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return TW_OK;
}

void DiskRemoveStaleReplacements(const base::WString& path) {
    std::string native;
    if (path.empty() || !Native(path, native))
        return;
    std::string folder, name;
    SplitNative(native, folder, name);
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return;
    const std::string prefix = name + kTemporaryMark;
    const std::string own = prefix + std::to_string(::getpid());
    while (dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        if (entry.rfind(prefix, 0) == 0 && entry != own)
            ::unlink((folder + (folder.back() == '/' ? "" : "/") + entry).c_str());
    }
    ::closedir(d);
}

}  // namespace file
