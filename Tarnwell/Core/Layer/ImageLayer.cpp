#include "Tarnwell/Core/Layer/ImageLayer.h"

#include <cmath>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"

namespace layer {

ImageLayer::ImageLayer(base::MaybeOwned<render::Image> image, int alignH, int alignV) : ImageLayer() {
    SetImage(std::move(image));
    SetAlignment(alignH, alignV);
}

ImageLayer::~ImageLayer() = default;

std::unique_ptr<ImageLayer> ImageLayer::FromLayout(render::Render& render, ImageContainer& layout,
                                                   const base::WString& name, render::ImageInfo* info) {
    const render::ImageInfo* entry = layout.FindEntry(name);
    if (!entry) {
        TW_LOG_ERROR(u"Layout '%s' has no entry '%s'\n", layout.GetPath(), name);
        return nullptr;
    }
    if (info)
        *info = *entry;
    if (!entry->hasImage) {
        TW_LOG_ERROR(u"Layout '%s': the entry '%s' has no image\n", layout.GetPath(), name);
        return nullptr;
    }
    std::unique_ptr<render::Image> image;
    if (render.CreateImage(name, &layout, image) != TW_OK || !image) {
        TW_LOG_ERROR(u"Layout '%s': the image of '%s' cannot be made\n", layout.GetPath(), name);
        return nullptr;
    }
    auto out = std::make_unique<ImageLayer>(std::move(image));
    out->SetPosition(entry->rect.x, entry->rect.y, 0);
    return out;
}

void ImageLayer::SetImage(base::MaybeOwned<render::Image> image) {
    mImage = std::move(image);
    InvalidateOwnBounds();
}

void ImageLayer::SetAlignment(int alignH, int alignV) {
    mAlignH = alignH;
    mAlignV = alignV;
    InvalidateOwnBounds();
}

namespace {

// Where an extent starts for an alignment.
float AlignedStart(int align, float size) {
    return align == 1 ? -size : align == 2 ? -size / 2 : 0.0f;
}

}  // namespace

TWResultEnum ImageLayer::DrawSelf(render::Graphics& graphics) {
    if (!mImage)
        return TW_OK;
    GraphicsLook look(graphics, *this, GetDrawOpacity());
    auto request = graphics.DrawImage(mImage.get());
    request->hAlign = mAlignH;
    request->vAlign = mAlignV;
    return request.Finish();
}

void ImageLayer::UpdateLocalBounds() {
    if (!mImage) {
        mOwnBounds = math::Box();
        return;
    }
    const float w = static_cast<float>(mImage->Width()), h = static_cast<float>(mImage->Height());
    const float x0 = AlignedStart(mAlignH, w), y0 = AlignedStart(mAlignV, h);
    mOwnBounds = math::Box::Of(x0, y0, 0, x0 + w, y0 + h, 0);
}

bool ImageLayer::HitTestLocal(float x, float y, float) {
    if (!mImage)
        return false;
    const float w = static_cast<float>(mImage->Width()), h = static_cast<float>(mImage->Height());
    x -= AlignedStart(mAlignH, w);
    y -= AlignedStart(mAlignV, h);
    return mImage->HitTest(std::trunc(x + 0.5f), std::trunc(y + 0.5f));
}

}  // namespace layer
