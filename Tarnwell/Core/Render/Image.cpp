/*
 * Describes where an image lies in its texture and tests hits against the texture's mask. The
 * constructor turns the normalised atlas rectangle into a texel origin and a logical-to-texel
 * scale. HitTest uses these to map a logical point to a texel.
 */
#include "Tarnwell/Core/Render/Image.h"

#include "Tarnwell/Core/Render/Texture.h"

namespace render {

Image::Image(std::shared_ptr<void> owner, Texture* texture, unsigned width, unsigned height,
             const math::Rect* atlas)
    : mOwner(std::move(owner)), mTexture(texture), mWidth(width), mHeight(height) {
    if (atlas) {
        mIsAtlas = true;
        mAtlasRect = *atlas;
    }
    float tw = texture ? static_cast<float>(texture->Width()) : 0.0f;
    float th = texture ? static_cast<float>(texture->Height()) : 0.0f;
    // Texture 512 wide, atlas x 0.25: origin texel 128.
    mAtlasX = static_cast<int>(mAtlasRect.x * tw + 0.5f);
    mAtlasY = static_cast<int>(mAtlasRect.y * th + 0.5f);
    float sw = mAtlasRect.width * tw, sh = mAtlasRect.height * th;
    // Atlas width 0.125 spans 64 texels; logical width 128 gives scale 2.
    mScaleX = sw > 0 ? static_cast<float>(width) / sw : 1.0f;
    mScaleY = sh > 0 ? static_cast<float>(height) / sh : 1.0f;
}

bool Image::HitTest(float x, float y) const {
    if (x < 0 || y < 0 || x >= static_cast<float>(mWidth) || y >= static_cast<float>(mHeight))
        return false;
    if (!mOwner || !mTexture)
        return false;
    // With the figures above, x 10 gives 128 + 5 + 0.5, which truncates to texel 133.
    int tx = static_cast<int>(static_cast<float>(mAtlasX) + x / mScaleX + 0.5f);
    int ty = static_cast<int>(static_cast<float>(mAtlasY) + y / mScaleY + 0.5f);
    return mTexture->HitTest(tx, ty);
}

RenderTargetImage::RenderTargetImage(std::unique_ptr<Texture> texture, const math::Matrix4& projection)
    : Image(nullptr, texture.get(), texture ? texture->Width() : 0, texture ? texture->Height() : 0),
      mOwned(std::move(texture)),
      mProjection(projection) {}

RenderTargetImage::~RenderTargetImage() = default;

}  // namespace render
