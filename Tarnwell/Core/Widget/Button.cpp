#include "Tarnwell/Core/Widget/Button.h"

#include <algorithm>

#include "Tarnwell/Core/Widget/Frame.h"
#include "Tarnwell/Core/Widget/FrameManager.h"

namespace widget {

TWResultEnum ButtonListener::OnClick(Button*) {
    return TW_OK;
}
TWResultEnum ButtonListener::OnPressed(Button*) {
    return TW_OK;
}
TWResultEnum ButtonListener::OnBeforeClick(Button*) {
    return TW_OK;
}

Button::Button(layer::Layer* layer, bool ownsLayer) : Widget(layer, ownsLayer) {
    mCapturable = true;
}

Button::~Button() {
    if (mOwnsMediator)
        delete mMediator;
}

void Button::SetMediator(ButtonMediator* mediator, bool owns) {
    if (mOwnsMediator && mediator != mMediator)
        delete mMediator;
    mMediator = mediator;
    mOwnsMediator = owns && mediator;
    mListener = mediator;
    if (mediator) {
        mediator->SetButton(this);
        if (mLayer)
            mLayer->SetHitTestListener(Unowned(static_cast<WidgetHitTestListener*>(mediator)));
    }
}

TWResultEnum Button::Click() {
    if (mSecond) {
        auto keep = mSecond;
        const TWResultEnum r = keep->OnBeforeClick(this);
        if (r != TW_OK)
            return r;
    }
    return mButtonListener ? mButtonListener->OnClick(this) : TW_OK;
}

TWResultEnum ButtonMediator::ShowState(int) {
    return TW_OK;
}

TWResultEnum ButtonMediator::Show(int state) {
    if (state == mState)
        return TW_OK;
    mState = state;
    return ShowState(state);
}

TWResultEnum ButtonMediator::OnHoverChanged(Widget* widget, bool hovered) {
    if (!hovered || !widget->IsEnabled())
        return Show(0);
    return Show(widget->IsCaptured() ? 2 : 1);
}

TWResultEnum ButtonMediator::OnEnableChanged(Widget* widget, bool enabled) {
    if (!enabled)
        return Show(0);
    return Show(widget->IsHovered() ? 1 : 0);
}

TWResultEnum ButtonMediator::OnWidgetMouseDown(float, float, int) {
    return Show(2);
}

TWResultEnum ButtonMediator::OnCaptureMouseUp(Widget* widget, float x, float y, int button) {
    const TWResultEnum r = WidgetListener::OnCaptureMouseUp(widget, x, y, button);
    if (r != TW_OK)
        return r;
    if (mButton && mButton->IsHovered()) {
        const TWResultEnum s = Show(1);
        if (s != TW_OK)
            return s;
        return mButton->Click();
    }
    return Show(0);
}

TWResultEnum SliderValueListener::OnSliderChanged(Slider*, float) {
    return TW_OK;
}
TWResultEnum SliderValueListener::OnSliderReleased(Slider*, float) {
    return TW_OK;
}

Slider::Slider(layer::Layer* layer, bool ownsLayer) : Widget(layer, ownsLayer) {
    mCapturable = true;
}

void Slider::SetRange(float start, float end) {
    mStart = start;
    mEnd = end;
    mValue = std::clamp(mValue, std::min(start, end), std::max(start, end));
}

TWResultEnum Slider::SetValue(float value) {
    mValue = std::clamp(value, std::min(mStart, mEnd), std::max(mStart, mEnd));
    if (!mOnChange)
        return TW_OK;
    auto keep = mOnChange;
    return keep->OnSliderChanged(this, mValue);
}

TWResultEnum Slider::Release() {
    if (!mOnRelease)
        return TW_OK;
    auto keep = mOnRelease;
    return keep->OnSliderReleased(this, mValue);
}

}  // namespace widget
