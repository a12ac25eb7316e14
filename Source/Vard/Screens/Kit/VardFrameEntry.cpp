/*
 * Builds layout elements from a layout container and draws their pictures centred. Load copies an
 * entry's rectangle and index and marks it visible again, even if it was hidden before. It asks
 * the renderer for a picture only when one is wanted, a renderer is given and the entry has a
 * picture. VardButtonFrame::Update eases the hover scale between 1.0 and 1.1.
 */
#include "Vard/Screens/Kit/VardFrameEntry.h"

#include <algorithm>

#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"

bool VardFrameEntry::Load(layer::ImageContainer& layout, const WString& entry, render::Render* renderer,
                          bool withImage) {
    const render::ImageInfo* info = layout.FindEntry(entry);
    if (!info)
        return false;
    x = info->rect.x;
    y = info->rect.y;
    width = info->rect.width;
    height = info->rect.height;
    order = info->index;
    visible = true;
    if (withImage && renderer && info->hasImage) {
        std::unique_ptr<render::Image> image;
        // If CreateImage fails, the old texture stays and Load still returns true, because the
        // entry itself was found.
        if (renderer->CreateImage(entry, &layout, image) == TW_OK)
            texture = std::move(image);
    }
    return true;
}

void VardFrameEntry::DrawCentred(render::Graphics& graphics, float cx, float cy, float scale) const {
    if (!texture)
        return;
    auto request = graphics.DrawImage(texture.get());
    request->hAlign = render::kAlignCenter;
    request->vAlign = render::kAlignCenter;
    if (scale != 1.0f)
        request.Scale(scale, scale).Translate(cx, cy);
    else
        request.Translate(cx, cy);
}

void VardButtonFrame::Update(float t) {
    // Grows by 0.5 per unit of t while hovered, up to 1.1, and shrinks by 1 per unit otherwise,
    // down to 1.0. For example, from 1.0 with t = 0.1 hovered it becomes 1.05; from 1.1 with t =
    // 0.1 unhovered it drops straight to 1.0.
    hoverScale = hovered ? std::min(1.1f, hoverScale + t * 0.5f) : std::max(1.0f, hoverScale - t);
}
