// Feeds arbitrary bytes to the DDS reader: open, then read into a buffer of the size it claims.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Tarnwell/Core/Base/MemoryStream.h"
#include "Tarnwell/Core/Render/ImageData.h"
#include "Tarnwell/Core/Render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    base::MemoryStream stream(data, size);
    render::ImageDataDDS dds;
    if (dds.Open(stream, u".dds") != TW_OK)
        return 0;
    size_t bytes = render::TextureLevelBytes(dds.CompressedFormat(), dds.Width(), dds.Height());
    if (bytes == 0)
        return 0;
    std::vector<uint8_t> level(bytes);
    render::HitMask mask;
    mask.Resize(static_cast<size_t>(dds.Width()) * dds.Height());
    dds.Read(render::TextureLevelPitch(dds.CompressedFormat(), dds.Width()), level.data(), &mask);
    return 0;
}
