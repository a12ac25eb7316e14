/*
 * Helpers for slash-separated paths that accept both separator kinds. A few helpers built on them
 * reach the disk: locating the data root beside the program, creating a chain of folders, and
 * reading a whole text file through the file manager, packs included.
 */
#include "Tarnwell/Core/File/Path.h"

#include <cstring>
#include <filesystem>

#include "Tarnwell/Core/Base/Stream.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Posix/DiskPosix.h"

namespace file {

namespace {
bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

// Index of the last separator, or npos.
size_t LastSeparator(base::WStringView path) {
    return path.find_last_of(u"/\\");
}
}  // namespace

WString NormalizeFolder(base::WStringView path) {
    WString out(path);
    for (char16_t& c : out) {
        if (c == u'\\')
            c = u'/';
    }
    // 'a\b\' becomes 'a/b/'; doubled separators inside the path are kept.
    while (!out.empty() && out.back() == u'/')
        out.pop_back();
    // If the path was all separators it becomes '/'; an empty path stays empty.
    if (out.empty())
        return path.empty() ? WString() : WString(u"/");
    out.push_back(u'/');
    return out;
}

WString GetFolder(base::WStringView path) {
    size_t at = LastSeparator(path);
    // Keeps the separator: 'a/b.png' gives 'a/', and a bare name gives an empty string.
    return at == base::WStringView::npos ? WString() : WString(path.substr(0, at + 1));
}

WString GetFileName(base::WStringView path) {
    size_t at = LastSeparator(path);
    return WString(at == base::WStringView::npos ? path : path.substr(at + 1));
}

WString GetExtension(base::WStringView path) {
    size_t dot = path.rfind(u'.');
    if (dot == base::WStringView::npos)
        return WString();
    size_t sep = LastSeparator(path);
    // A dot before the last separator belongs to a folder, so 'a.d/b' has no extension; 'b.tar.gz'
    // gives '.gz' with its dot.
    if (sep != base::WStringView::npos && sep > dot)
        return WString();
    return WString(path.substr(dot));
}

WString GetBaseName(base::WStringView path) {
    WString name = GetFileName(path);
    size_t dot = name.rfind(u'.');
    // Only the last extension is removed, and '.hidden' gives an empty name.
    return dot == WString::npos ? name : name.substr(0, dot);
}

WString RemoveTrailingSeparators(base::WStringView path) {
    size_t end = path.size();
    while (end > 0 && IsSeparator(path[end - 1]))
        --end;
    return WString(path.substr(0, end));
}

WString FindDataRoot(const WString& programFolder, const WString& installedFolder) {
    auto holdsConfig = [](const WString& folder) {
        return DiskFileExists(RemoveTrailingSeparators(folder) + u"/" + kStartupConfigFile);
    };
    WString root = programFolder;
    // The installed subfolder replaces the program folder only when the program folder lacks the
    // startup config and the subfolder holds it.
    if (!holdsConfig(programFolder) && !installedFolder.empty()) {
        WString installed = RemoveTrailingSeparators(programFolder) + u"/" + installedFolder;
        if (holdsConfig(installed))
            root = installed;
    }
    // Purely lexical: '/opt/game/bin/../' ends as '/opt/game', while '/' stays '/'.
    std::string normal = std::filesystem::path(base::ToUtf8(root)).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return base::FromUtf8(normal);
}

TWResultEnum CreateFolders(const WString& path) {
    // 'a/b/' and 'a\b' both become 'a/b'; '/' becomes empty and needs no creation.
    WString folder = RemoveTrailingSeparators(NormalizeFolder(path));
    if (folder.empty())
        return TW_OK;  // the current folder or the file-system root
    // Asked through the file manager, so this test follows pack routing.
    if (FileManager::Instance().FolderExists(folder))
        return TW_OK;
    WString parent = GetFolder(folder);
    // Parents come first: 'a/b' recurses into 'a/', which is then normalized to 'a'.
    if (!parent.empty() && CreateFolders(parent) != TW_OK)
        return TW_FAIL;
    return DiskCreateFolder(folder);
}

std::string ReadTextFile(const WString& path, bool* hadBom) {
    if (hadBom)
        *hadBom = false;
    std::unique_ptr<FileInfo> info = FileManager::Instance().GetFileInfo(path);
    // A missing file and an empty one both give an empty string.
    if (!info)
        return std::string();
    std::unique_ptr<base::Stream> stream = info->Open();
    if (!stream)
        return std::string();
    std::vector<uint8_t> bytes = base::ReadAll(*stream);
    size_t start = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        start = 3;
        if (hadBom)
            *hadBom = true;
    }
    const char* begin = reinterpret_cast<const char*>(bytes.data()) + start;
    size_t length = bytes.size() - start;
    // The text ends at the first zero byte; memchr is skipped when nothing is left.
    const void* zero = length ? std::memchr(begin, 0, length) : nullptr;
    if (zero)
        length = static_cast<size_t>(static_cast<const char*>(zero) - begin);
    return std::string(begin, length);
}

}  // namespace file
