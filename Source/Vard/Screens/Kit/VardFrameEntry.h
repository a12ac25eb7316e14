#pragma once

#include <memory>

#include "Tarnwell/Core/Base/WString.h"

namespace layer {
class ImageContainer;
}
namespace render {
class Graphics;
class Image;
class Render;
struct ImageInfo;
}  // namespace render

using base::WString;

// One element of a screen layout: an image, a text field's rectangle or a button's picture.
struct VardFrameEntry {
    std::shared_ptr<render::Image> texture;  // none for text fields and plain rectangles
    WString name;
    float x = 0, y = 0, width = 0, height = 0;
    int order = 0;
    bool visible = true;
    float colour[4] = {1, 1, 1, 1};

    // Takes a layout entry's rectangle and order; with `withImage` also its picture (made by the renderer
    // when there is one and the entry has a picture). False when the layout has no such entry.
    bool Load(layer::ImageContainer& layout, const WString& entry, render::Render* renderer, bool withImage);
    // Bounds included.
    bool Contains(float px, float py) const {
        return px >= x && px <= x + width && py >= y && py <= y + height;
    }
    bool StrictlyContains(float px, float py) const {
        return px > x && px < x + width && py > y && py < y + height;
    }
    float CentreX() const { return x + width * 0.5f; }
    float CentreY() const { return y + height * 0.5f; }
    // The picture centred on (cx, cy), scaled by `scale`; nothing without a picture.
    void DrawCentred(render::Graphics& graphics, float cx, float cy, float scale) const;
};

// A clickable element: it grows a little while the pointer is over it.
struct VardButtonFrame : VardFrameEntry {
    bool hovered = false;
    float hoverScale = 1.0f;

    void MouseMove(float px, float py) { hovered = StrictlyContains(px, py); }
    void Update(float t);
};
