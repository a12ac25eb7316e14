/*
 * Builds a horizontal slider from layout images: a bar layer clipped at the thumb, a thumb image
 * inside a holder layer, and an optional particle glow. Init makes the layers and works out the
 * thumb's travel range mMinX..mMaxX, which ValueOfX and UpdateThumb map linearly to and from the
 * slider's value. A press goes through FillCaptureRecord, which either grabs the thumb or starts a
 * glide toward the press. Drag and mouse-up then move the thumb or retarget the glide, and
 * OnUpdate advances the glide, the press scale and the glow. mPressed, mGrab, mStartX/mTargetX and
 * mDuration (above zero while gliding) carry the press from one call to the next.
 */
#include "Tarnwell/Gui/PellixSlider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"
#include "Tarnwell/Particles/Emitter.h"
#include "Tarnwell/Particles/ParticleSystem.h"
#include "Tarnwell/Particles/ParticlesLayer.h"

namespace gui {

// ---- SliderLayer
// ---------------------------------------------------------------------------------------------

void SliderLayer::SetSourceRect(float x, float y, float width, float height) {
    mSource[0] = x;
    mSource[1] = y;
    mSource[2] = width;
    mSource[3] = height;
}

TWResultEnum SliderLayer::DrawSelf(render::Graphics& graphics) {
    render::Image* image = GetImage();
    if (!image)
        return TW_OK;
    // The width and height are cut to what is left of the image past the source origin. For
    // example, a 100-wide image with source x 0 and width 150 draws 100. SetThumbX makes the width
    // the thumb's distance from the bar, so a thumb left of the bar gives a negative width and
    // nothing is drawn.
    const float width = std::min(mSource[2], static_cast<float>(image->Width()) - mSource[0]);
    const float height = std::min(mSource[3], static_cast<float>(image->Height()) - mSource[1]);
    if (width <= 0 || height <= 0)
        return TW_OK;
    layer::GraphicsLook look(graphics, *this, GetDrawOpacity());
    auto request = graphics.DrawImagePart(image, mSource[0], mSource[1], width, height);
    request->hAlign = AlignH();
    request->vAlign = AlignV();
    return request.Finish();
}

// ---- PellixSlider
// --------------------------------------------------------------------------------------------

namespace {

// The image of a layout entry and the entry's rectangle; null (logged) when either is missing.
std::unique_ptr<render::Image> EntryImage(render::Render* render, layer::ImageContainer& layout,
                                          const WString& name, render::ImageRect& rect) {
    // The rect is written only once the entry is found, so on failure the caller's rect is left
    // untouched.
    const render::ImageInfo* entry = layout.FindEntry(name);
    if (!entry || !entry->hasImage || !render) {
        TW_LOG_ERROR(u"Layout '%s' has no image '%s'\n", layout.GetPath(), name);
        return nullptr;
    }
    rect = entry->rect;
    std::unique_ptr<render::Image> image;
    // A failing result and a null image both count as failure.
    if (render->CreateImage(name, &layout, image) != TW_OK || !image) {
        TW_LOG_ERROR(u"Layout '%s': the image of '%s' cannot be made\n", layout.GetPath(), name);
        return nullptr;
    }
    return image;
}

}  // namespace

PellixSlider::PellixSlider() : GameControl(2), widget::Slider(static_cast<layer::Layer*>(this)) {
    // The slider is its own listener, so OnUpdate and the capture drag and up calls below arrive
    // here.
    SetListener(static_cast<widget::WidgetListener*>(this));
}

PellixSlider::~PellixSlider() = default;

SliderLayer* PellixSlider::Bar() const {
    return static_cast<SliderLayer*>(ImageAt(kBar));
}

float PellixSlider::ThumbX() const {
    const layer::Layer* holder = ImageAt(kThumbHolder);
    return holder ? holder->PositionX() : 0.0f;
}

TWResultEnum PellixSlider::Init(render::Render* render, layer::ImageContainer& layout,
                                const WString& barImage, const WString& thumbImage, const WString&) {
    // The hit-test listener is the slider itself, wrapped as unowned so the builder does not
    // delete it.
    auto self = widget::Unowned(static_cast<widget::WidgetHitTestListener*>(this));
    InitHelper(render, &layout, this, self, nullptr);
    SetHitTestListener(self);

    float barWidth = 0, thumbWidth = 0;
    if (!barImage.empty()) {
        render::ImageRect rect;
        std::unique_ptr<render::Image> image = EntryImage(render, layout, barImage, rect);
        if (!image)
            return TW_FAIL;
        barWidth = static_cast<float>(image->Width());
        const float barHeight = static_cast<float>(image->Height());
        auto bar = std::make_unique<SliderLayer>(std::move(image));
        // The bar starts with its whole image as the source; SetThumbX later narrows only the
        // width.
        bar->SetSourceRect(0, 0, barWidth, barHeight);
        bar->SetPosition(rect.x, rect.y, 0);
        SetImage(kBar, std::move(bar), rect);
    }
    if (!thumbImage.empty()) {
        render::ImageRect rect;
        std::unique_ptr<render::Image> image = EntryImage(render, layout, thumbImage, rect);
        if (!image)
            return TW_FAIL;
        thumbWidth = static_cast<float>(image->Width());
        auto thumb = std::make_unique<layer::ImageLayer>(std::move(image));
        // The holder sits at the rect's center less 2, and the thumb is offset back by half its
        // size plus 2, so the thumb image lands on the rect. For example, rect x 100 and width 20
        // put the holder at 108 and the thumb at local -8, which is 100 overall. The holder's x is
        // the thumb position ThumbX reads, and scaling the holder scales the thumb about it.
        thumb->SetPosition(2 - rect.width * 0.5f, -rect.height * 0.5f, 0);
        auto holder = std::make_unique<layer::Layer>();
        holder->SetPosition(rect.x + rect.width * 0.5f - 2, rect.y + rect.height * 0.5f, 0);
        layer::Layer* holderRaw = holder.get();
        SetImage(kThumbHolder, std::move(holder), rect);
        mThumb = thumb.get();
        // The thumb is added with kHitKeep so a press can land on it; FillCaptureRecord compares
        // hitLayer with mThumb.
        AddLayerOnTop(std::move(thumb), kHitKeep, holderRaw);
    }
    // Positions may shift here, so the bar's x is read only afterwards.
    CenterOnImages();

    const float barX = Bar() ? Bar()->PositionX() : 0.0f;
    mHalfThumb = thumbWidth * 0.5f;
    // Travel range example: bar x 10, bar width 200 and thumb width 20 give mMinX 20 and mMaxX 200
    // - 20 - 2 + 10 + 10 = 198. With no thumb the range is barX..barX + barWidth - 2; with no bar,
    // barX is 0.
    mMinX = barX + mHalfThumb;
    mMaxX = barWidth - thumbWidth - 2 + barX + mHalfThumb;

    if (std::unique_ptr<render::Emitter> emitter =
            render::ParticleSystem::Instance().CreateEmitter(kGlowEffect)) {
        // Loop mode 1 makes the glow repeat. The copy starts stopped, and OnUpdate switches it on.
        emitter->SetLoopMode(1);
        auto glow = std::make_unique<layer::ParticlesLayer>();
        mEmitter = emitter.get();
        glow->SetEmitter(std::move(emitter));
        mGlowLayer = glow.get();
        AddLayerOnTop(std::move(glow), kHitNone);
    } else {
        TW_LOG(u"The slider glow '%s' is missing; sliders do not glow\n", kGlowEffect);
    }
    return SetValueFinal(RangeEnd(), true);
}

float PellixSlider::Clamp(float x) const {
    // std::max keeps the upper bound at or above mMinX, because std::clamp needs lo <= hi. When
    // mMaxX < mMinX every x clamps to mMinX.
    return std::clamp(x, mMinX, std::max(mMinX, mMaxX));
}

float PellixSlider::ValueOfX(float x) const {
    // Equal ends would divide by zero, so the value is the start. Example: range 20..198 with
    // values 0..100 maps x 109 to 100 * 89 / 178 = 50.
    if (mMaxX == mMinX)
        return RangeStart();
    return (RangeEnd() - RangeStart()) * (x - mMinX) / (mMaxX - mMinX) + RangeStart();
}

void PellixSlider::UpdateThumb() {
    const float range = RangeEnd() - RangeStart();
    // The fraction is clamped to 0..1, so values outside the range pin the thumb to an end, and an
    // empty range puts it at mMinX.
    const float fraction = range != 0.0f ? std::clamp((GetValue() - RangeStart()) / range, 0.0f, 1.0f) : 0.0f;
    SetThumbX(mMinX + (mMaxX - mMinX) * fraction);
}

void PellixSlider::SetThumbX(float x) {
    if (layer::Layer* holder = ImageAt(kThumbHolder))
        holder->SetPosition(x, holder->PositionY(), holder->PositionZ());
    // The bar's source width is measured from the bar's own x, so the bar is drawn from its left
    // edge up to the thumb.
    if (SliderLayer* bar = Bar())
        bar->SetSourceWidth(x - bar->PositionX());
    if (mEmitter)
        mEmitter->SetPosition(x, 0, 0);
}

void PellixSlider::FillCaptureRecord(widget::CaptureRecord& record, float x, float, float) {
    const float thumbX = ThumbX();
    // A press on the thumb keeps the grab offset and does no glide. Anywhere else glides from the
    // current thumb to the clamped press x at kGlideSpeed; for example, 100 units take 0.5 s.
    mPressed = true;
    mElapsed = 0;
    if (mThumb && hitLayer == mThumb) {
        mDuration = 0;
        mGrab = x - thumbX;
    } else {
        mStartX = thumbX;
        mTargetX = Clamp(x);
        mDuration = std::fabs(mTargetX - mStartX) / kGlideSpeed;
        mGrab = 0;
    }
    record.widget = this;
    record.layer = GetLayer();
    // The record carries the grab offset as its x.
    record.x = mGrab;
    record.y = 0;
    record.z = 0;
    record.flag = 0;
}

TWResultEnum PellixSlider::OnCaptureMouseDrag(widget::Widget* widget, float x, float y) {
    const TWResultEnum r = WidgetListener::OnCaptureMouseDrag(widget, x, y);
    // The base listener runs first. A drag with no press of ours is ignored.
    if (r != TW_OK || !mPressed)
        return r;
    const float thumbX = Clamp(x - mGrab);
    // During a glide a drag only moves the target. The start and duration stay, so the eased
    // motion carries on toward the new point.
    if (IsGliding()) {
        mTargetX = thumbX;
        return TW_OK;
    }
    SetThumbX(thumbX);
    return SetValueChanging(ValueOfX(thumbX), false);
}

TWResultEnum PellixSlider::OnCaptureMouseUp(widget::Widget* widget, float x, float y, int button) {
    const bool wasPressed = mPressed;
    // mPressed is cleared before anything else. A release during a glide returns here, and
    // OnUpdate then ends the glide with a final value because mPressed is false.
    mPressed = false;
    const TWResultEnum r = WidgetListener::OnCaptureMouseUp(widget, x, y, button);
    if (r != TW_OK || !wasPressed || IsGliding())
        return r;
    const float thumbX = Clamp(x - mGrab);
    SetThumbX(thumbX);
    return SetValueFinal(ValueOfX(thumbX), false);
}

TWResultEnum PellixSlider::OnUpdate(widget::Widget*, float dt) {
    if (mEmitter)
        mEmitter->Update(dt);
    const bool glow = IsHovered() || IsCaptured() || IsGliding();
    // The glow's play state is set only when the glow flag changes: 1 (playing) while hovered,
    // captured or gliding, and 2 (finishing) otherwise, so the emitter is not restarted every
    // frame.
    if (glow != mGlowOn) {
        mGlowOn = glow;
        if (mEmitter)
            mEmitter->SetPlayState(glow ? 1 : 2);
    }
    // The press amount heads to 1 while held without a glide and to 0 otherwise. The holder scales
    // to 1 - 0.05 * amount, which is 0.95 at a full press.
    mPressAmount = Approach(mPressAmount, mPressed && !IsGliding() ? 1.0f : 0.0f, 10.0f * dt);
    if (layer::Layer* holder = ImageAt(kThumbHolder)) {
        const float scale = 1.0f - mPressAmount * 0.05f;
        holder->SetScale(scale, scale, holder->Scale()[2]);
    }
    if (!IsGliding())
        return TW_OK;
    mElapsed = Approach(mElapsed, mDuration, dt);
    // Setting mDuration to 0 ends the glide (IsGliding is false). The value is reported as
    // changing while still held and as final once released.
    if (mElapsed >= mDuration) {
        mElapsed = mDuration = 0;
        SetThumbX(mTargetX);
        const float value = ValueOfX(mTargetX);
        return mPressed ? SetValueChanging(value, false) : SetValueFinal(value, false);
    }
    // Cosine ease: 0 at the start, 0.5 at half the duration (cos(pi/2) = 0), and 1 at the end.
    const float ease = 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * mElapsed / mDuration);
    const float thumbX = mStartX + (mTargetX - mStartX) * ease;
    SetThumbX(thumbX);
    return SetValueChanging(ValueOfX(thumbX), false);
}

}  // namespace gui
