// Feeds arbitrary bytes to the image path: the loader picks a decoder by the extension chosen from the
// first byte (libjpeg for JPEG, our own reader for DDS, stb_image for the rest), and a null-device texture
// is made from what it decodes. Images are limited to 2048 pixels a side, as a small device would, so that
// no header can ask for more memory than the fuzzer allows.
#include <cstddef>
#include <cstdint>

#include "Tarnwell/Core/Base/MemoryStream.h"
#include "Tarnwell/Core/Render/ImageLoader.h"
#include "Tarnwell/Core/Render/Null/RenderNull.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    constexpr int kMaxSide = 2048;
    static const char16_t* const kExtensions[] = {u".png", u".jpg", u".gif", u".tga", u".bmp", u".dds"};
    static render::RenderNull* renderer = [] {
        auto* r = new render::RenderNull();
        render::RenderInitParam p;
        p.width = p.height = 16;
        r->InitRender(nullptr, p);
        return r;
    }();
    base::MemoryStream stream(data + 1, size - 1);
    TWResultEnum opened = TW_OK;
    auto decoder = render::ImageLoader::Instance().CreateImageData(stream, kExtensions[data[0] % 6], nullptr,
                                                                   opened, kMaxSide);
    if (!decoder || opened != TW_OK)
        return 0;
    std::unique_ptr<render::Texture> texture;
    renderer->CreateTexture(texture);
    texture->CreateFromImageData(*decoder);
    return 0;
}
