#pragma once

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/File/FileContainer.h"

namespace file {

// The per-user data folder (profiles, the log). Paths are relative to the folder given to SetRoot; every
// operation prepends it and hands the path to the file manager.
class UserDataFileContainer : public FileContainer, public base::Singletone<UserDataFileContainer> {
public:
    UserDataFileContainer();
    ~UserDataFileContainer() override;

    // Stores the folder (with one trailing "/") and creates it with its parents. 1 if it cannot be created.
    [[nodiscard]] TWResultEnum SetRoot(const WString& folder);
    WString GetRootPath() const override { return mRoot; }

    std::unique_ptr<FileInfo> GetFileInfo(const WString& path, const WString* extensions = nullptr,
                                          int count = 0, int* outIndex = nullptr) override;
    std::unique_ptr<base::Stream> OpenStream(const WString& path) override;
    std::unique_ptr<base::StreamCreator> CreateStreamCreator(const WString& path) override;
    void ListFiles(const WString& folder, bool recursive, std::vector<WString>& out, bool namesOnly) override;
    void ListFolders(const WString& folder, std::vector<WString>& out, bool namesOnly) override;
    bool FileExists(const WString& path, const WString* extensions = nullptr, int count = 0,
                    int* outIndex = nullptr) override;
    bool FolderExists(const WString& path) override;

    // Opens root + path for writing (disposition as FileManager::OpenWriteStream); null on failure.
    std::unique_ptr<base::Stream> OpenWriteStream(const WString& path, int disposition = 0);

    void GetDependencies(std::vector<base::SingletoneBase*>& out) const override;

protected:
    void DoListFiles(const WString& root, const WString& base, const WString& folder, bool recursive,
                     std::vector<WString>& out, bool namesOnly) override;
    void DoListFolders(const WString& root, const WString& base, const WString& folder,
                       std::vector<WString>& out, bool namesOnly) override;
    bool DoFileExists(const WString& path, const WString* extensions, int count, int* outIndex) override;
    bool DoFolderExists(const WString& path) override;

private:
    WString mRoot;
};

}  // namespace file
