#pragma once

#include <memory>

#include "Tarnwell/Core/Base/MaybeOwned.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Layer/Layer.h"
#include "Tarnwell/Core/Render/Image.h"

namespace render {
class Render;
struct ImageInfo;
}  // namespace render

namespace layer {

class ImageContainer;

// Draws an image. Alignment per axis: 0 the image starts at the layer's origin, 1 it ends there, 2 it is
// centred on it. Hit testing follows the image's opacity mask.
class ImageLayer : public Layer {
public:
    ImageLayer() { mHasOwnBounds = true; }
    explicit ImageLayer(base::MaybeOwned<render::Image> image, int alignH = 0, int alignV = 0);
    ~ImageLayer() override;

    // A layer for an entry of a layout: the entry's image made by the renderer (its atlas rectangle
    // included) and owned by the layer, alignment 0 and 0, placed at the entry's rectangle; hit tests follow
    // the image's opacity mask. `info`, when given, receives a copy of the entry's description. Null, with a
    // log line, when the layout has no such entry, the entry is a box or centre point without an image, or
    // the image cannot be made.
    static std::unique_ptr<ImageLayer> FromLayout(render::Render& render, ImageContainer& layout,
                                                  const base::WString& name,
                                                  render::ImageInfo* info = nullptr);

    void SetImage(base::MaybeOwned<render::Image> image);
    render::Image* GetImage() const { return mImage.get(); }
    void SetAlignment(int alignH, int alignV);
    int AlignH() const { return mAlignH; }
    int AlignV() const { return mAlignV; }

    TWResultEnum DrawSelf(render::Graphics& graphics) override;
    void UpdateLocalBounds() override;
    bool HitTestLocal(float x, float y, float z) override;

private:
    base::MaybeOwned<render::Image> mImage;
    int mAlignH = 0;
    int mAlignV = 0;
};

}  // namespace layer
