#pragma once

#include <memory>

#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/File/Container.h"
#include "Tarnwell/Core/Render/ImageInfo.h"

namespace render {

using base::WString;

// A file entry that carries the description of an image: what an image source answers and what the
// texture loader reads. `path` names the file or the entry; `container` is where a stream on it is opened.
struct ImageFileInfo : file::FileInfo {
    ImageInfo info;
};

// The six texture endings tried in order when an image is looked up: "", ".dds", ".jpg", ".gif", ".png",
// ".tga".
const WString* TextureExtensions();
constexpr int kTextureExtensionCount = 6;

// Where named images with their descriptions come from (a layout): what textures need of it.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    // The prefix of every texture name made from this source.
    virtual WString GetPath() const = 0;
    // The image of a name, tried with the given endings; null when there is none.
    virtual std::unique_ptr<ImageFileInfo> OpenImage(const WString& name, const WString* extensions,
                                                     int count, int* outIndex) = 0;
};

}  // namespace render
