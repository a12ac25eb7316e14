#pragma once

#include <memory>

#include "Tarnwell/Core/Base/Singleton.h"
#include "Tarnwell/Core/Render/ImageData.h"
#include "Tarnwell/Core/Render/ImageInfo.h"

namespace render {

// Chooses the decoder for an image: raw container pixels by the image description, otherwise by the
// extension (".bmp", ".gif", ".jpg", ".png", ".tga" through stb_image, ".dds" our own; compared on the three
// characters after the dot, lower case only).
class ImageLoader : public base::Singletone<ImageLoader> {
public:
    // An opened decoder, or null when no decoder takes the extension. The decoder's Open result is not
    // examined here: a failed open ends in a failed texture. The stream must outlive the decoder.
    std::unique_ptr<ImageData> CreateImageData(base::Stream& stream, const base::WString& extension,
                                               const ImageInfo* info);
    // The same, also telling whether Open succeeded; images wider or higher than maxSide fail to open.
    std::unique_ptr<ImageData> CreateImageData(base::Stream& stream, const base::WString& extension,
                                               const ImageInfo* info, TWResultEnum& openResult,
                                               int maxSide = kMaxTextureSide);
};

}  // namespace render
