#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/File/Container.h"
#include "Tarnwell/Core/Render/ImageInfo.h"
#include "Tarnwell/Core/Render/ImageSource.h"

namespace layer {

using base::WString;
using render::ImageFileInfo;
using render::kTextureExtensionCount;
using render::TextureExtensions;

// Layout-wide scales: the layers.xml rectangle factor and the game's content scale (both 1 by default).
float GetLayoutScale();
void SetLayoutScale(float scale);
float GetContentScale();
void SetContentScale(float scale);

// A layout: a named set of positioned images read from a PSD file or a layers.xml folder. It is also a
// file container, so a texture can open a stream on an entry like on a file.
class ImageContainer : public file::Container, public render::ImageSource {
public:
    ImageContainer(const WString& path, file::Container* parent);
    ~ImageContainer() override;

    // The container interface: an entry opened as a file (without its image description).
    std::unique_ptr<file::FileInfo> GetFileInfo(const WString& name, const WString* extensions = nullptr,
                                                int count = 0, int* outIndex = nullptr) override;
    WString GetRootPath() const override { return GetPath(); }

    // The parent's path prefix, this container's path and "/": the prefix of every texture name.
    WString GetPath() const override;
    std::unique_ptr<ImageFileInfo> OpenImage(const WString& name, const WString* extensions, int count,
                                             int* outIndex) override = 0;
    // The entry of exactly this name, or null.
    virtual const render::ImageInfo* FindEntry(const WString& name) const;
    // The entry at a position of the reading order, or null.
    virtual const render::ImageInfo* EntryAt(size_t index) const;
    virtual size_t EntryCount() const { return mList.size(); }
    // Entries in reading order below a folder; without `recursive` only its direct entries; `strip`
    // removes the folder part.
    virtual TWResultEnum ListEntries(const WString& folder, bool recursive, std::vector<WString>& out,
                                     bool strip) const;
    // Names of the direct sub-folders of a folder, in name order.
    virtual TWResultEnum ListSubfolders(const WString& folder, std::vector<WString>& out) const;
    // The lower-cased name looked up exactly.
    virtual bool HasEntry(const WString& name) const;
    virtual bool ImageFileExists(const WString& name);
    virtual bool HasSubfolder(const WString& folder) const;

    const WString& GetContainerPath() const { return mPath; }
    file::Container* GetParent() const { return mParent; }

    // A folder argument as listings compare it: "\" -> "/", trailing "/" removed, one "/" appended unless
    // empty, lower-cased.
    static WString NormalizeListFolder(const WString& folder);

    // The remaining file-container operations do not apply to a layout.
    void ListFiles(const WString&, bool, std::vector<WString>&, bool) override {}
    void ListFolders(const WString&, std::vector<WString>&, bool) override {}
    bool FileExists(const WString& path, const WString* = nullptr, int = 0, int* = nullptr) override {
        return FindEntry(path) != nullptr;
    }
    bool FolderExists(const WString& path) override { return HasSubfolder(path); }

protected:
    void AddEntry(render::ImageInfo info);
    // The names of the entries in name order and their positions in the reading order.
    const std::map<WString, size_t>& Map() const { return mMap; }

    void DoListFiles(const WString&, const WString&, const WString&, bool, std::vector<WString>&,
                     bool) override {}
    void DoListFolders(const WString&, const WString&, const WString&, std::vector<WString>&, bool) override {
    }
    bool DoFileExists(const WString& path, const WString*, int, int*) override { return FindEntry(path); }
    bool DoFolderExists(const WString& path) override { return HasSubfolder(path); }

    WString mPath;
    file::Container* mParent;

private:
    std::map<WString, size_t> mMap;
    std::vector<render::ImageInfo> mList;
};

// Whether an entry comes with a picture: a PSD layer that is no box or centre point, or a layers.xml entry
// whose picture is on an atlas page or in a file of its own (the others are rectangles only).
bool HasPicture(ImageContainer& layout, const render::ImageInfo& entry);

// Opens the layout at a path of the data root: inside a mounted pack the pack serves it; a folder is read
// from its layers.xml; otherwise path + ".psd" and then the path itself are read as a PSD file. Null when
// none exists or a PSD cannot be read.
std::unique_ptr<ImageContainer> OpenLayout(const WString& path);
// The same, below a given container (a pack or the disk) with the path inside it.
std::unique_ptr<ImageContainer> OpenLayoutIn(file::Container& container, const WString& path);

}  // namespace layer
