/*
 * Builds a layer-tree button from two frames. Their textures are held in shared pointers for as
 * long as the child image layers point at them, and the label layer is added last so it lies on
 * top. Update scales the whole layer from `hovered`, which MouseMove sets by testing the first
 * picture's rectangle.
 */
#include "Vard/Screens/Kit/HUDLayerButton.h"

#include <algorithm>

#include "Vard/Screens/Kit/HUDWindow.h"

HUDLayerButton::HUDLayerButton(render::Render* renderer, const VardFrameEntry& first,
                               const VardFrameEntry& second, const WString& label)
    : mFirstImage(first.texture),
      mSecondImage(second.texture),
      mFirstWidth(first.width),
      mFirstHeight(first.height) {
    mFirst.SetImage(mFirstImage.get());
    // Negative half-sizes put each picture's centre on the origin, so scaling the layer grows it
    // about its centre.
    mFirst.SetPosition(-first.width * 0.5f, -first.height * 0.5f);
    mSecond.SetImage(mSecondImage.get());
    mSecond.SetPosition(-second.width * 0.5f, -second.height * 0.5f);
    mLabel.SetFont(LoadScreenFont(renderer, screen_fonts::kWindow));
    render::TextSettings settings;
    settings.alignment = 2;
    mLabel.SetSettings(settings);
    mLabel.SetBoxAlignment(2, 2);
    mLabel.SetText(label);
    AddChild(&mFirst);
    AddChild(&mSecond);
    AddChild(&mLabel);
}

HUDLayerButton::~HUDLayerButton() {
    // The children are members: they go before the layer that lists them.
    RemoveChild(&mLabel);
    RemoveChild(&mSecond);
    RemoveChild(&mFirst);
}

bool HUDLayerButton::Inside(float x, float y) const {
    const float left = PositionX() - mFirstWidth * 0.5f;
    const float top = PositionY() - mFirstHeight * 0.5f;
    return x > left && x < left + mFirstWidth && y > top && y < top + mFirstHeight;
}

void HUDLayerButton::Update(float t) {
    // The scale grows by 1 per second to 1.1 and shrinks at half that speed: with t = 0.05 it goes
    // 1.0, 1.05, 1.1.
    scale = hovered ? std::min(1.1f, scale + t) : std::max(1.0f, scale - t * 0.5f);
    SetScale(scale, scale);
}
