#pragma once

#include <string_view>

#include "Tarnwell/Core/Layer/ImageContainer.h"

namespace layer {

// A layout folder: the file layers.xml lists its images, each stored as an image file of the folder or as a
// rectangle of an atlas texture.
class PsdFolder : public ImageContainer {
public:
    // Reads `path`/layers.xml through the parent; an unreadable or unparsable file leaves it empty.
    PsdFolder(const WString& path, file::Container* parent);

    // Reads the entries from the text of a layers.xml file. False (and a log line) when it does not parse.
    bool ReadLayersXml(std::string_view xml);

    std::unique_ptr<base::Stream> OpenStream(const WString& name) override;
    std::unique_ptr<base::StreamCreator> CreateStreamCreator(const WString& name) override;
    std::unique_ptr<ImageFileInfo> OpenImage(const WString& name, const WString* extensions, int count,
                                             int* outIndex) override;
};

}  // namespace layer
