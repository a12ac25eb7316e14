/*
 * Declares the helpers shared by the layer tests: MemoryContainer, a file::Container whose files
 * live in a map from path to bytes, and builders for solid PSD layers and group markers. Lookups
 * and stream opening live in LayerSupport.cpp. Listing and stream creation are stubs that return
 * nothing, so code under test can only look files up and read them.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Tarnwell/Core/File/Container.h"
#include "Tarnwell/Core/Layer/PsdReader.h"

namespace layertest {

using base::WString;

// Files held in memory under their paths, with an optional root prefix (as a pack reports it).
class MemoryContainer : public file::Container {
public:
    // root is only what GetRootPath reports; stored paths are looked up without it.
    explicit MemoryContainer(WString root = u"") : mRoot(std::move(root)) {}

    // Adding under a path that is already stored replaces its bytes.
    void Add(const WString& path, std::string bytes) { mFiles[path] = std::move(bytes); }
    void Add(const WString& path, const std::vector<uint8_t>& bytes) {
        mFiles[path] = std::string(bytes.begin(), bytes.end());
    }

    std::unique_ptr<file::FileInfo> GetFileInfo(const WString& path, const WString* extensions, int count,
                                                int* outIndex) override;
    std::unique_ptr<base::Stream> OpenStream(const WString& path) override;
    // Returns nullptr: this container cannot create streams.
    std::unique_ptr<base::StreamCreator> CreateStreamCreator(const WString&) override { return nullptr; }
    WString GetRootPath() const override { return mRoot; }
    // Both listing forms find nothing.
    void ListFiles(const WString&, bool, std::vector<WString>&, bool) override {}
    void ListFolders(const WString&, std::vector<WString>&, bool) override {}
    // The public checks forward to the Do versions, so both give the same answer.
    bool FileExists(const WString& path, const WString* extensions, int count, int* outIndex) override {
        return DoFileExists(path, extensions, count, outIndex);
    }
    bool FolderExists(const WString& path) override { return DoFolderExists(path); }

protected:
    void DoListFiles(const WString&, const WString&, const WString&, bool, std::vector<WString>&,
                     bool) override {}
    void DoListFolders(const WString&, const WString&, const WString&, std::vector<WString>&, bool) override {
    }
    bool DoFileExists(const WString& path, const WString* extensions, int count, int* outIndex) override;
    bool DoFolderExists(const WString& path) override;

private:
    WString mRoot;
    // Keys are full paths with extensions, kept sorted by std::map.
    std::map<WString, std::string> mFiles;
};

// A layer of solid colour, or a group marker.
layer::PsdLayer SolidLayer(const WString& name, int left, int top, int width, int height, uint32_t argb,
                           int opacity = 255);
// In PsdDocument::layers a group's GroupEnd comes before its layers and its GroupStart after them,
// since readers walk the list from its end.
layer::PsdLayer GroupStart(const WString& name);
layer::PsdLayer GroupEnd();

}  // namespace layertest
