#pragma once

#include <memory>

#include "Tarnwell/Core/Render/Math.h"

namespace render {

class Texture;

// A drawable image: a texture (kept alive by `owner`, usually the texture resource) and the sub-rectangle
// of it that the image shows. Width and height are the logical size in screen units.
class Image {
public:
    Image() = default;
    // texture: the texture drawn; logical size; atlas: the sub-rectangle in normalised units (u, v, w, h),
    // or null for the whole texture.
    Image(std::shared_ptr<void> owner, Texture* texture, unsigned width, unsigned height,
          const math::Rect* atlas = nullptr);
    virtual ~Image() = default;

    Texture* GetTexture() const { return mTexture; }
    unsigned Width() const { return mWidth; }
    unsigned Height() const { return mHeight; }
    int AtlasX() const { return mAtlasX; }
    int AtlasY() const { return mAtlasY; }
    float ScaleX() const { return mScaleX; }
    float ScaleY() const { return mScaleY; }
    bool IsAtlas() const { return mIsAtlas; }
    const math::Rect& AtlasRect() const { return mAtlasRect; }
    const std::shared_ptr<void>& Owner() const { return mOwner; }

    // Maps texture coordinates 0..1 over the image into the atlas rectangle.
    void MapUV(float& u, float& v) const {
        if (!mIsAtlas)
            return;
        u = u * mAtlasRect.width + mAtlasRect.x;
        v = v * mAtlasRect.height + mAtlasRect.y;
    }

    // True when the pixel (in logical units) is opaque by the texture's mask.
    bool HitTest(float x, float y) const;

protected:
    std::shared_ptr<void> mOwner;
    Texture* mTexture = nullptr;
    unsigned mWidth = 0;
    unsigned mHeight = 0;
    int mAtlasX = 0;
    int mAtlasY = 0;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    bool mIsAtlas = false;
    math::Rect mAtlasRect{0, 0, 1, 1};
};

// An image that owns a render-target texture, with the projection its drawing uses and the placement its
// owner sets for drawing it onto the screen.
class RenderTargetImage : public Image {
public:
    RenderTargetImage(std::unique_ptr<Texture> texture, const math::Matrix4& projection);
    ~RenderTargetImage() override;

    const math::Matrix4& Projection() const { return mProjection; }
    math::Matrix4& Projection() { return mProjection; }
    float translateX = 0, translateY = 0;
    float scaleX = 1.0f, scaleY = 1.0f;

private:
    std::unique_ptr<Texture> mOwned;
    math::Matrix4 mProjection;
};

}  // namespace render
