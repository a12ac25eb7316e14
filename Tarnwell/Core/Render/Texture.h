#pragma once

#include <cstdint>
#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Render/HitMask.h"

namespace render {

class Render;
class ImageData;

// Pixel formats of textures: 32-bit ARGB words or S3TC blocks.
enum TextureFormat : int {
    kFormatArgb = 0,
    kFormatDxt1 = 1,
    kFormatDxt3 = 2,
    kFormatDxt5 = 3,
};

// The largest width and height of a texture the engine makes.
constexpr int kMaxTextureSide = 16384;

// Bytes of the top level of a texture in that format; 0 when the size is not usable.
size_t TextureLevelBytes(int format, int width, int height);
// Bytes per row (ARGB) or per row of 4×4 blocks (DXT).
int TextureLevelPitch(int format, int width);

// A GPU texture with its opacity mask. Registers with the renderer for device loss and reset.
// Managed textures (from image data) survive a device loss; render targets and dynamic textures are
// released with the device and made again, empty, on reset.
class Texture {
public:
    explicit Texture(Render* render);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    virtual TWResultEnum CreateFromImageData(ImageData& data);
    virtual TWResultEnum CreateRenderTarget(int width, int height);
    virtual TWResultEnum CreateDynamic(int width, int height);
    // A managed texture holding what the render target `target` shows now: it keeps the picture through
    // device loss and reset, which leave the target itself empty. No opacity mask.
    [[nodiscard]] TWResultEnum CreateCopyOf(const Texture& target);
    virtual bool HitTest(int x, int y) const;
    virtual void OnResetDevice();
    virtual void OnLostDevice();
    // Dynamic textures only: the whole top level for writing (size in 32-bit words, pitch in bytes).
    virtual TWResultEnum Lock(int& sizeWords, int& pitch, uint8_t*& bits);
    virtual TWResultEnum Unlock();
    // The renderer is going away: drop the device texture and forget it.
    void Detach();

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Format() const { return mFormat; }
    bool IsRenderTarget() const { return mIsRenderTarget; }
    bool IsDynamic() const { return mIsDynamic; }
    bool HasDeviceTexture() const { return mHasDevice; }
    const HitMask& Mask() const { return mMask; }
    Render* GetRender() const { return mRender; }

protected:
    enum class Kind { Managed, RenderTarget, Dynamic };
    // Device half: make an empty texture of the size, format and kind; upload the top level or copy it from
    // a render target; drop it.
    virtual TWResultEnum DeviceCreate(int width, int height, int format, Kind kind) = 0;
    virtual TWResultEnum DeviceUpload(const uint8_t* data, size_t bytes, int pitch) = 0;
    // Fills the made texture with the top level of the render target `source` of the same size.
    virtual TWResultEnum DeviceCopy(const Texture& source) = 0;
    virtual void DeviceRelease() = 0;

    Render* mRender;
    int mWidth = 0;
    int mHeight = 0;
    int mFormat = kFormatArgb;
    bool mIsRenderTarget = false;
    bool mIsDynamic = false;
    bool mHasDevice = false;
    HitMask mMask;
    std::vector<uint8_t> mLockMemory;
};

}  // namespace render
