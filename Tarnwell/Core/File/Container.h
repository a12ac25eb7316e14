#pragma once

#include <memory>
#include <vector>

#include "Tarnwell/Core/Base/Stream.h"
#include "Tarnwell/Core/Base/WString.h"

namespace file {

using base::WString;
class Container;

// A file found by GetFileInfo: the requested name, the path actually found (with the matched
// extension) and the container it was found in.
struct FileInfo {
    WString name;
    WString path;
    Container* container = nullptr;  // not owned
    bool inPack = false;

    std::unique_ptr<base::Stream> Open() const;
};

// Read access to a tree of files: the data root, the user-data folder or a pack archive.
// `extensions` lists candidate endings tried in order (".png", ".jpg"); null means the path as it is.
class Container {
public:
    virtual ~Container() = default;

    virtual std::unique_ptr<FileInfo> GetFileInfo(const WString& path, const WString* extensions = nullptr,
                                                  int count = 0, int* outIndex = nullptr) = 0;
    virtual std::unique_ptr<base::Stream> OpenStream(const WString& path) = 0;
    virtual std::unique_ptr<base::StreamCreator> CreateStreamCreator(const WString& path) = 0;
    virtual WString GetRootPath() const = 0;
    virtual void ListFiles(const WString& folder, bool recursive, std::vector<WString>& out,
                           bool namesOnly) = 0;
    virtual void ListFolders(const WString& folder, std::vector<WString>& out, bool namesOnly) = 0;
    virtual bool FileExists(const WString& path, const WString* extensions = nullptr, int count = 0,
                            int* outIndex = nullptr) = 0;
    virtual bool FolderExists(const WString& path) = 0;

protected:
    virtual void DoListFiles(const WString& root, const WString& base, const WString& folder, bool recursive,
                             std::vector<WString>& out, bool namesOnly) = 0;
    virtual void DoListFolders(const WString& root, const WString& base, const WString& folder,
                               std::vector<WString>& out, bool namesOnly) = 0;
    virtual bool DoFileExists(const WString& path, const WString* extensions, int count, int* outIndex) = 0;
    virtual bool DoFolderExists(const WString& path) = 0;
};

}  // namespace file
