#pragma once

#include <map>
#include <memory>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/File/FileContainer.h"

namespace file {

// The data root on disk (the process's current folder), with pack archives registered by prefix.
class FileManager : public FileContainer, public base::Singletone<FileManager> {
public:
    FileManager();
    ~FileManager() override;

    // Makes the folder the current folder; relative paths resolve against it. 1 if it cannot be entered.
    TWResultEnum SetDataRoot(const WString& folder);
    // Routes every path beginning with `prefix` ("vard/") into the pack file ("data.dat") once it exists.
    void RegisterPack(const WString& prefix, const WString& packPath);
    void UnregisterPack(const WString& prefix);
    const std::map<WString, WString>& GetPacks() const { return mPacks; }

    // Streams for reading; paths under a registered prefix are served by its pack once the pack exists.
    std::unique_ptr<base::Stream> OpenStream(const WString& path) override;
    std::unique_ptr<base::StreamCreator> CreateStreamCreator(const WString& path) override;
    WString GetRootPath() const override { return u""; }

    // Opens a stream for writing (access 1) with the given disposition (0 create or truncate, 1 create only
    // if absent, 2 open only if present); null on failure. Always on disk.
    std::unique_ptr<base::Stream> OpenWriteStream(const WString& path, int disposition = 0);

protected:
    void DoListFiles(const WString& root, const WString& base, const WString& folder, bool recursive,
                     std::vector<WString>& out, bool namesOnly) override;
    void DoListFolders(const WString& root, const WString& base, const WString& folder,
                       std::vector<WString>& out, bool namesOnly) override;
    bool DoFileExists(const WString& path, const WString* extensions, int count, int* outIndex) override;
    bool DoFolderExists(const WString& path) override;

private:
    std::map<WString, WString> mPacks;
};

}  // namespace file
