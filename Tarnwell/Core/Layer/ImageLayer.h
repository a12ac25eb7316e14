#pragma once

#include <memory>

#include "Tarnwell/Core/Layer/Layer.h"

namespace render {
class Image;
}

namespace layer {

// Draws an image. Alignment per axis: 0 the image starts at the layer's origin, 1 it ends there, 2 it is
// centred on it. Hit testing follows the image's opacity mask.
class ImageLayer : public Layer {
public:
    ImageLayer() { mHasOwnBounds = true; }
    ImageLayer(render::Image* image, bool owns, int alignH = 0, int alignV = 0);
    ~ImageLayer() override;

    void SetImage(render::Image* image, bool owns);
    render::Image* GetImage() const { return mImage; }
    void SetAlignment(int alignH, int alignV);
    int AlignH() const { return mAlignH; }
    int AlignV() const { return mAlignV; }

    TWResultEnum DrawSelf(render::Graphics& graphics) override;
    void UpdateLocalBounds() override;
    bool HitTestLocal(float x, float y, float z) override;

private:
    void Forget();
    render::Image* mImage = nullptr;
    bool mOwnsImage = false;
    int mAlignH = 0;
    int mAlignV = 0;
};

}  // namespace layer
