/*
 * Button reports clicks to its listeners, driven by a ButtonMediator that tracks pointer state and
 * redraws only when the state changes. Slider stores a value and lets its listeners veto final and
 * in-progress changes. Both widgets are capturable. A mouse-down shows state 2; a release while
 * still hovered shows state 1 and clicks, and a release anywhere else shows state 0 with no click.
 */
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

Button::Button(base::MaybeOwned<layer::Layer> layer) : Widget(std::move(layer)) {
    mCapturable = true;
}

Button::~Button() = default;

// The mediator becomes both the widget listener and the layer's hit-test listener. The layer gets
// it unowned because mMediator holds it. A null mediator clears only the listener.
void Button::SetMediator(base::MaybeOwned<ButtonMediator> owner) {
    mMediator = std::move(owner);
    ButtonMediator* mediator = mMediator.get();
    mListener = mediator;
    if (mediator) {
        mediator->SetButton(this);
        if (mLayer)
            mLayer->SetHitTestListener(Unowned(static_cast<WidgetHitTestListener*>(mediator)));
    }
}

TWResultEnum Button::Click() {
    // A non-OK OnBeforeClick cancels the click and is returned. Calling through the local copy
    // keeps the call on the listener that was set when the click began.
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
    // ShowState runs only when the state actually changes.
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
    // A failing base handler returns before any state change, and a failing Show also stops Click.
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

TWResultEnum SliderListener::OnSliderFinal(Slider*, float) {
    return TW_OK;
}
TWResultEnum SliderListener::OnSliderChanging(Slider*, float) {
    return TW_OK;
}

Slider::Slider(base::MaybeOwned<layer::Layer> layer) : Widget(std::move(layer)) {
    mCapturable = true;
}

void Slider::SetRange(float start, float end) {
    mStart = start;
    mEnd = end;
}

TWResultEnum Slider::SetValue(float value, bool refresh) {
    // The value is stored as given; mStart and mEnd are not applied here.
    mValue = value;
    if (refresh)
        UpdateThumb();
    return TW_OK;
}

TWResultEnum Slider::SetValueFinal(float value, bool refresh) {
    // A non-OK listener result vetoes the change: it is returned and mValue stays as it was.
    if (auto keep = mOnFinal) {
        const TWResultEnum r = keep->OnSliderFinal(this, value);
        if (r != TW_OK)
            return r;
    }
    return SetValue(value, refresh);
}

TWResultEnum Slider::SetValueChanging(float value, bool refresh) {
    if (auto keep = mOnChanging) {
        const TWResultEnum r = keep->OnSliderChanging(this, value);
        if (r != TW_OK)
            return r;
    }
    return SetValue(value, refresh);
}

}  // namespace widget
