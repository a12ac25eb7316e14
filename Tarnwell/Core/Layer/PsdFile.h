#pragma once

#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Layer/PsdReader.h"

namespace layer {

// A layout read from one PSD file: every image layer is an entry named by its folders and its own name;
// the decoded pixels stay in memory until the container goes.
class PsdFile : public ImageContainer {
public:
    // Reads the file `filePath` of the parent; null (and a log line) when it cannot be read.
    static std::unique_ptr<PsdFile> Open(const WString& path, const WString& filePath,
                                         file::Container* parent);
    // Builds the entries from a decoded document.
    PsdFile(const WString& path, file::Container* parent, PsdDocument doc);

    // A stream of width x height little-endian 0xAARRGGBB words of the entry, row by row from the top.
    std::unique_ptr<base::Stream> OpenStream(const WString& name) override;
    // Answers nothing: the pixels are opened through OpenStream.
    std::unique_ptr<base::StreamCreator> CreateStreamCreator(const WString& name) override;
    std::unique_ptr<ImageFileInfo> OpenImage(const WString& name, const WString* extensions, int count,
                                             int* outIndex) override;

    TWResultEnum ListSubfolders(const WString&, std::vector<WString>&) const override { return TW_OK; }
    bool HasEntry(const WString&) const override { return false; }
    bool ImageFileExists(const WString&) override { return false; }
    bool HasSubfolder(const WString&) const override { return false; }

    // The layer record an entry was made from, or null.
    const PsdLayer* LayerOf(const WString& name) const;
    const PsdDocument& Document() const { return mDoc; }

private:
    PsdDocument mDoc;
};

// The entry description of a PSD layer under a folder prefix ("|box" and "|center" rules, content scale).
render::ImageInfo MakePsdLayerInfo(const PsdLayer& layer, const WString& entryName, int index,
                                   float contentScale);

}  // namespace layer
