/*
 * Holds a fixed number of image slots for a control, owns their layers and keeps the integer union
 * of their layout rectangles. Images come in through LoadControlImage or SetImage. CenterOnImages
 * then moves the control to the union's centre and hangs the images under it, and the destructor
 * detaches everything before the layers are deleted.
 */
#include "Tarnwell/Gui/GameControl.h"

#include <algorithm>
#include <cmath>

#include "Tarnwell/Core/Layer/ImageLayer.h"

namespace gui {

// Slots start empty, and ImageAt answers null for them.
GameControl::GameControl(int imageCount) : mImages(static_cast<size_t>(imageCount)) {}

GameControl::~GameControl() {
    // The layers made for the control go before the control layer itself, which leaves its parent.
    ReleaseLayers();
    // Each image is detached from whatever parent holds it before clear() deletes it.
    for (auto& image : mImages)
        if (image && image->GetParent())
            image->GetParent()->RemoveChild(image.get());
    mImages.clear();
    if (GetParent())
        GetParent()->RemoveChild(this);
}

layer::Layer* GameControl::ImageAt(int index) const {
    if (index < 0 || index >= ImageCount())
        return nullptr;
    return mImages[static_cast<size_t>(index)].get();
}

void GameControl::JoinRect(const render::ImageRect& rect) {
    const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    const int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
    // The first rectangle is taken as is, and later ones widen the bounding box. Example:
    // (0,0,10,10) joined with (20,5,10,10) gives (0,0,30,15).
    if (!mRectValid) {
        mRect[0] = x;
        mRect[1] = y;
        mRect[2] = w;
        mRect[3] = h;
        mRectValid = true;
        return;
    }
    const int left = std::min(mRect[0], x), top = std::min(mRect[1], y);
    const int right = std::max(mRect[0] + mRect[2], x + w), bottom = std::max(mRect[1] + mRect[3], y + h);
    mRect[0] = left;
    mRect[1] = top;
    mRect[2] = right - left;
    mRect[3] = bottom - top;
}

void GameControl::SetImage(int index, std::unique_ptr<layer::Layer> image, const render::ImageRect& rect) {
    // An out-of-range index drops the call, and the passed layer is deleted with the parameter.
    if (index < 0 || index >= ImageCount())
        return;
    auto& slot = mImages[static_cast<size_t>(index)];
    // The old occupant is detached from its parent and then deleted by the assignment.
    if (slot && slot->GetParent())
        slot->GetParent()->RemoveChild(slot.get());
    slot = std::move(image);
    JoinRect(rect);
}

TWResultEnum GameControl::LoadControlImage(int index, const WString& name, layer::ImageLayer** out) {
    if (out)
        *out = nullptr;
    // An empty name keeps the slot and the union as they were; out has already been cleared.
    if (name.empty())
        return TW_OK;
    render::ImageRect rect;
    std::unique_ptr<layer::ImageLayer> image;
    const TWResultEnum r = LoadLayer(name, rect, image);
    if (r != TW_OK)
        return r;
    if (out)
        *out = image.get();
    SetImage(index, std::move(image), rect);
    return TW_OK;
}

void GameControl::CenterOnImages() {
    // The centre is floored: for (0,0,30,15) the control goes to (15,7) and an image at (20,5)
    // moves to (5,-2). With no images the centre is (0,0). Images loaded after this call are
    // neither moved nor attached.
    const float cx = std::floor(static_cast<float>(mRect[0]) + static_cast<float>(mRect[2]) * 0.5f);
    const float cy = std::floor(static_cast<float>(mRect[1]) + static_cast<float>(mRect[3]) * 0.5f);
    SetPosition(cx, cy, 0);
    for (auto& image : mImages) {
        if (!image)
            continue;
        image->SetPosition(image->PositionX() - cx, image->PositionY() - cy, image->PositionZ());
        AddChild(image.get());
    }
}

}  // namespace gui
