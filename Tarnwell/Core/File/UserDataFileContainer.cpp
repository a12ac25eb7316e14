#include "Tarnwell/Core/File/UserDataFileContainer.h"

#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/File/Path.h"

namespace file {

UserDataFileContainer::UserDataFileContainer() = default;
UserDataFileContainer::~UserDataFileContainer() = default;

void UserDataFileContainer::GetDependencies(std::vector<base::SingletoneBase*>& out) const {
    if (FileManager::Exists())
        out.push_back(&FileManager::Instance());
}

TWResultEnum UserDataFileContainer::SetRoot(const WString& folder) {
    mRoot = NormalizeFolder(folder);
    return CreateFolders(mRoot);
}

std::unique_ptr<FileInfo> UserDataFileContainer::GetFileInfo(const WString& path, const WString* extensions,
                                                             int count, int* outIndex) {
    return FileManager::Instance().GetFileInfo(mRoot + path, extensions, count, outIndex);
}

std::unique_ptr<base::Stream> UserDataFileContainer::OpenStream(const WString& path) {
    return FileManager::Instance().OpenStream(mRoot + path);
}

std::unique_ptr<base::StreamCreator> UserDataFileContainer::CreateStreamCreator(const WString& path) {
    return FileManager::Instance().CreateStreamCreator(mRoot + path);
}

std::unique_ptr<base::Stream> UserDataFileContainer::OpenWriteStream(const WString& path, int disposition) {
    return FileManager::Instance().OpenWriteStream(mRoot + path, disposition);
}

void UserDataFileContainer::ListFiles(const WString& folder, bool recursive, std::vector<WString>& out,
                                      bool namesOnly) {
    FileManager::Instance().ListFiles(mRoot + folder, recursive, out, namesOnly);
}

void UserDataFileContainer::ListFolders(const WString& folder, std::vector<WString>& out, bool namesOnly) {
    FileManager::Instance().ListFolders(mRoot + folder, out, namesOnly);
}

bool UserDataFileContainer::FileExists(const WString& path, const WString* extensions, int count,
                                       int* outIndex) {
    return FileManager::Instance().FileExists(mRoot + path, extensions, count, outIndex);
}

bool UserDataFileContainer::FolderExists(const WString& path) {
    return FileManager::Instance().FolderExists(mRoot + path);
}

// The primitives are only reached through the public operations above, which delegate whole; these keep
// the same meaning for any direct use.
void UserDataFileContainer::DoListFiles(const WString& root, const WString& base, const WString& folder,
                                        bool recursive, std::vector<WString>& out, bool namesOnly) {
    std::vector<WString> found;
    FileManager::Instance().ListFiles(mRoot + base + folder, recursive, found, true);
    for (WString& name : found)
        out.push_back(namesOnly ? folder + name : root + folder + name);
}

void UserDataFileContainer::DoListFolders(const WString& root, const WString& base, const WString& folder,
                                          std::vector<WString>& out, bool namesOnly) {
    std::vector<WString> found;
    FileManager::Instance().ListFolders(mRoot + base + folder, found, true);
    for (WString& name : found)
        out.push_back(namesOnly ? folder + name : root + folder + name);
}

bool UserDataFileContainer::DoFileExists(const WString& path, const WString* extensions, int count,
                                         int* outIndex) {
    return FileExists(path, extensions, count, outIndex);
}

bool UserDataFileContainer::DoFolderExists(const WString& path) {
    return FolderExists(path);
}

}  // namespace file
