/*
 * Defines two animated buttons built on GameControl, each acting as its own layer, widget,
 * mediator and hit listener. Each loads its looks from a layout, centres on them and can add a
 * picture beneath that takes no clicks. ShowState only switches which image takes clicks.
 * OnUpdate, called with a time step, eases hover, press and selection amounts with Approach and
 * turns them into opacities and a scale.
 */
#include "Tarnwell/Gui/PellixButton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Tarnwell/Core/Layer/ImageLayer.h"

namespace gui {

namespace {

// 0 at 0, 1 at 1, easing in and out.
float Ease(float amount) {
    // Cosine easing: Ease(0.5) is 0.5, and the slope is zero at both ends.
    return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * amount);
}

// The normal look stays opaque until the other one is nearly opaque, then gives way.
float FadeUnder(float hover) {
    // Example: hover 0.95 gives 1 - 0.05*10 = 0.5, and at 1.0 the normal image is fully
    // transparent.
    return hover <= 0.9f ? 1.0f : std::max(0.0f, 1.0f - (hover - 0.9f) * 10.0f);
}

void Fade(layer::Layer* layer, float opacity) {
    if (layer)
        layer->SetOpacity(opacity);
}

void TakeClicks(layer::Layer* layer, bool on) {
    if (layer)
        layer->SetHitTestable(on);
}

}  // namespace

// The mediator is the button's listener before the button has a layer, so the control layer keeps no
// listener of its own: only its images take clicks.
PellixButton::PellixButton() : GameControl(2) {
    SetMediator(this);
    SetLayer(static_cast<layer::Layer*>(this));
}

PellixButton::~PellixButton() = default;

TWResultEnum PellixButton::Init(render::Render* render, layer::ImageContainer& layout,
                                const WString& normalImage, const WString& activeImage,
                                const WString& beneathImage) {
    // The button serves as owner and, through widget::Unowned, as the hit listener of its layout
    // images. No explicit default parent is given, so DefaultParent falls back to the owner's
    // layer.
    InitHelper(render, &layout, this, widget::Unowned(static_cast<widget::WidgetHitTestListener*>(this)),
               nullptr);
    // Loading stops at the first failure, leaving later slots empty.
    TWResultEnum r = LoadControlImage(kNormal, normalImage);
    if (r == TW_OK)
        r = LoadControlImage(kActive, activeImage);
    if (r != TW_OK)
        return r;
    // Centring comes before the beneath image so that CreateImage subtracts the control's new
    // centre from the picture's layout position. kHitNone and insertion beneath keep that picture
    // from taking clicks or covering the button.
    CenterOnImages();
    if (!beneathImage.empty()) {
        r = CreateImageLayer(beneathImage, kHitNone);
        if (r != TW_OK)
            return r;
    }
    // Starts in state 0, with the normal image taking clicks.
    return ShowState(0);
}

TWResultEnum PellixButton::ShowState(int state) {
    const bool active = state == 1 || state == 2;
    // Only one image takes clicks at a time; the opacities are left to OnUpdate.
    TakeClicks(ImageAt(kNormal), !active);
    TakeClicks(ImageAt(kActive), active);
    return TW_OK;
}

TWResultEnum PellixButton::OnUpdate(widget::Widget*, float dt) {
    const int state = GetState();
    // Rates are per second: hover reaches full in a third of a second, press in a fifth.
    mHover = Approach(mHover, state == 1 || state == 2 ? 1.0f : 0.0f, 3.0f * dt);
    mPress = Approach(mPress, state == 2 ? 1.0f : 0.0f, 5.0f * dt);
    Fade(ImageAt(kActive), mHover);
    Fade(ImageAt(kNormal), FadeUnder(mHover));
    // Example: mPress 0.5 eases to 0.5, giving scale 0.975; a full press gives 0.95.
    const float scale = 1.0f - Ease(mPress) * 0.05f;
    SetScale(scale, scale, 0.0f);
    return TW_OK;
}

PellixSwitchButton::PellixSwitchButton() : GameControl(3) {
    SetMediator(this);
    SetLayer(static_cast<layer::Layer*>(this));
}

PellixSwitchButton::~PellixSwitchButton() = default;

TWResultEnum PellixSwitchButton::Init(render::Render* render, layer::ImageContainer& layout,
                                      const WString& unselectedImage, const WString& hoverImage,
                                      const WString& selectedImage, const WString& beneathImage) {
    InitHelper(render, &layout, this, widget::Unowned(static_cast<widget::WidgetHitTestListener*>(this)),
               nullptr);
    // The selected image is loaded first, into slot 0; a failure leaves the rest unloaded.
    TWResultEnum r = LoadControlImage(kSelected, selectedImage);
    if (r == TW_OK)
        r = LoadControlImage(kUnselected, unselectedImage);
    if (r == TW_OK)
        r = LoadControlImage(kHover, hoverImage);
    if (r != TW_OK)
        return r;
    // The selected look never produces a click.
    if (layer::Layer* selected = ImageAt(kSelected))
        selected->SetHitTestListener(TrapListener());
    CenterOnImages();
    if (!beneathImage.empty()) {
        r = CreateImageLayer(beneathImage, kHitNone);
        if (r != TW_OK)
            return r;
    }
    r = ShowState(0);
    if (r != TW_OK)
        return r;
    // A zero step leaves every amount at 0, so this only sets the starting opacities: unselected
    // opaque, hover and selected invisible.
    return OnUpdate(this, 0.0f);
}

void PellixSwitchButton::SetSelected(bool selected) {
    mSelected = selected;
    // When selected, the unselected and hover images lose their listener; unselecting restores the
    // builder's. The selected image keeps the trap listener throughout.
    std::shared_ptr<layer::HitTestListener> listener = selected ? nullptr : HitListener();
    for (int index : {kUnselected, kHover})
        if (layer::Layer* image = ImageAt(index))
            image->SetHitTestListener(listener);
}

TWResultEnum PellixSwitchButton::ShowState(int state) {
    const bool hover = state == 1 || state == 2;
    TakeClicks(ImageAt(kUnselected), !hover);
    TakeClicks(ImageAt(kHover), hover);
    return TW_OK;
}

TWResultEnum PellixSwitchButton::OnUpdate(widget::Widget*, float dt) {
    const int state = GetState();
    mHover = Approach(mHover, state == 1 || state == 2 ? 1.0f : 0.0f, 3.0f * dt);
    mPress = Approach(mPress, state == 2 ? 1.0f : 0.0f, 5.0f * dt);
    mSelect = Approach(mSelect, mSelected ? 1.0f : 0.0f, 5.0f * dt);
    // mSelect fades out the hover and unselected looks together.
    Fade(ImageAt(kHover), (1.0f - mSelect) * mHover);
    Fade(ImageAt(kUnselected), (1.0f - mSelect) * FadeUnder(mHover));
    // The selected look reaches full opacity by mSelect 0.1, about 0.02 s at rate 5; mSelect 0.05
    // gives 0.5.
    Fade(ImageAt(kSelected), mSelect < 0.1f ? mSelect * 10.0f : 1.0f);
    // The switch grows with hover, up to a scale of 1.1.
    const float scale = 1.0f + Ease(mHover) * 0.1f;
    SetScale(scale, scale, 0.0f);
    return TW_OK;
}

}  // namespace gui
