#pragma once

#include <memory>

#include "Tarnwell/Core/Layer/ImageLayer.h"
#include "Tarnwell/Core/Widget/Button.h"
#include "Tarnwell/Gui/GameControl.h"

namespace layer {
class ParticlesLayer;
}
namespace render {
class Emitter;
}

namespace gui {

// An image layer that draws only a part of its image (the source rectangle), unscaled, at its origin.
class SliderLayer : public layer::ImageLayer {
public:
    using ImageLayer::ImageLayer;
    void SetSourceRect(float x, float y, float width, float height);
    const float* SourceRect() const { return mSource; }
    void SetSourceWidth(float width) { mSource[2] = width; }
    TWResultEnum DrawSelf(render::Graphics& graphics) override;

private:
    float mSource[4] = {0, 0, 0, 0};
};

// A horizontal slider: a bar drawn up to the thumb, a thumb that is dragged or glides where the bar is
// pressed (200 units a second, eased in and out), and a glow over the thumb while it is hovered, held or
// moving. Values while it moves are reported as changing, the last one as final.
class PellixSlider : public GameControl,
                     public widget::Slider,
                     public widget::WidgetListener,
                     public widget::WidgetHitTestListener {
    TW_WIDGET_TYPE(widget::Slider)
public:
    enum { kBar = 0, kThumbHolder = 1 };
    static constexpr float kGlideSpeed = 200.0f;  // units per second
    static constexpr char kGlowEffect[] = "blik_1";

    PellixSlider();
    ~PellixSlider() override;

    // The bar and the thumb from layout entries (an empty name leaves that part out); the fourth name is
    // not used. The thumb starts at the end of the range.
    TWResultEnum Init(render::Render* render, layer::ImageContainer& layout, const WString& barImage,
                      const WString& thumbImage, const WString& unused = WString());

    // Places the thumb for the value (the start of the bar for an empty range).
    void UpdateThumb() override;
    // Moves the thumb: the bar is drawn up to it and the glow follows it.
    void SetThumbX(float x);
    // The value of a thumb position.
    float ValueOfX(float x) const;

    float MinX() const { return mMinX; }
    float MaxX() const { return mMaxX; }
    float ThumbX() const;
    bool IsPressed() const { return mPressed; }
    bool IsGliding() const { return mDuration > 0.0f; }
    float TargetX() const { return mTargetX; }
    float PressAmount() const { return mPressAmount; }
    bool IsGlowOn() const { return mGlowOn; }
    layer::ImageLayer* Thumb() const { return mThumb; }
    SliderLayer* Bar() const;
    render::Emitter* Glow() const { return mEmitter; }

    // widget::WidgetHitTestListener: a press on the bar starts a glide there, a press on the thumb grabs it.
    widget::Widget* GetListenerWidget() override { return this; }
    void FillCaptureRecord(widget::CaptureRecord& record, float x, float y, float z) override;
    // widget::WidgetListener
    TWResultEnum OnUpdate(widget::Widget* widget, float dt) override;
    TWResultEnum OnCaptureMouseDrag(widget::Widget* widget, float x, float y) override;
    TWResultEnum OnCaptureMouseUp(widget::Widget* widget, float x, float y, int button) override;

private:
    float Clamp(float x) const;

    layer::ImageLayer* mThumb = nullptr;  // the thumb image inside the holder, kept by the builder
    layer::ParticlesLayer* mGlowLayer = nullptr;
    render::Emitter* mEmitter = nullptr;
    float mMinX = 0, mMaxX = 0;
    float mHalfThumb = 0;
    bool mGlowOn = false;
    bool mPressed = false;
    float mPressAmount = 0;
    float mGrab = 0;
    float mStartX = 0, mTargetX = 0, mDuration = 0, mElapsed = 0;
};

}  // namespace gui
