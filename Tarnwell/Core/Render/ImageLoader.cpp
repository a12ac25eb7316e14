#include "Tarnwell/Core/Render/ImageLoader.h"

#include <cmath>

namespace render {

std::unique_ptr<ImageData> ImageLoader::CreateImageData(base::Stream& stream, const base::WString& extension,
                                                        const ImageInfo* info) {
    TWResultEnum ignored = TW_OK;
    return CreateImageData(stream, extension, info, ignored);
}

std::unique_ptr<ImageData> ImageLoader::CreateImageData(base::Stream& stream, const base::WString& extension,
                                                        const ImageInfo* info, TWResultEnum& openResult,
                                                        int maxSide) {
    std::unique_ptr<ImageData> data;
    if (info && info->isRaw) {
        // The container holds the layer's own pixels; the rectangle was multiplied by the content scale.
        const float scale = info->contentScale > 0 ? info->contentScale : 1.0f;
        data = std::make_unique<ImageDataRaw>(static_cast<int>(std::lround(info->rect.width / scale)),
                                              static_cast<int>(std::lround(info->rect.height / scale)));
    } else {
        if (extension.size() < 4 || extension[0] != u'.')
            return nullptr;
        base::WString e = extension.substr(1, 3);
        if (e == u"bmp" || e == u"gif" || e == u"jpg" || e == u"png" || e == u"tga")
            data = std::make_unique<ImageDataStb>();
        else if (e == u"dds")
            data = std::make_unique<ImageDataDDS>();
        else
            return nullptr;
    }
    data->LimitSide(maxSide);
    openResult = data->Open(stream, extension);
    return data;
}

}  // namespace render
