#pragma once

#include <memory>

#include "Tarnwell/Core/Widget/Widget.h"
#include "Tarnwell/Core/Widget/WidgetHitTestListener.h"

namespace widget {

class Button;

// Told about clicks.
class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    virtual TWResultEnum OnClick(Button* button);
    virtual TWResultEnum OnPressed(Button* button);
    // Told before the button's own listener.
    virtual TWResultEnum OnBeforeClick(Button* button);
};

class ButtonMediator;

// A widget that takes the capture when pressed and reports clicks.
class Button : public Widget {
    TW_WIDGET_TYPE(Widget)
public:
    explicit Button(base::MaybeOwned<layer::Layer> layer = {});
    ~Button() override;

    // The shared second listener (before), then the button listener.
    virtual TWResultEnum Click();

    void SetMediator(base::MaybeOwned<ButtonMediator> mediator);
    ButtonMediator* GetMediator() const { return mMediator.get(); }
    void SetButtonListener(ButtonListener* listener) { mButtonListener = listener; }
    void SetSecondListener(std::shared_ptr<ButtonListener> listener) { mSecond = std::move(listener); }

private:
    base::MaybeOwned<ButtonMediator> mMediator;
    ButtonListener* mButtonListener = nullptr;
    std::shared_ptr<ButtonListener> mSecond;
};

// The widget listener and hit-test listener of a button: keeps its visual state (0 normal, 1 hovered,
// 2 pressed) and shows each new state through ShowState.
class ButtonMediator : public WidgetListener, public WidgetHitTestListener {
public:
    explicit ButtonMediator(Button* button = nullptr) : mButton(button) {}
    void SetButton(Button* button) { mButton = button; }
    Button* GetButton() const { return mButton; }
    Widget* GetListenerWidget() override { return mButton; }
    int GetState() const { return mState; }

    // Shows a state; concrete controls draw it. Base: nothing.
    virtual TWResultEnum ShowState(int state);

    TWResultEnum OnHoverChanged(Widget* widget, bool hovered) override;
    TWResultEnum OnEnableChanged(Widget* widget, bool enabled) override;
    TWResultEnum OnEnableChangedVariant(Widget* widget, bool enabled) override {
        return OnEnableChanged(widget, enabled);
    }
    TWResultEnum OnWidgetMouseDown(float x, float y, int button) override;
    TWResultEnum OnCaptureMouseUp(Widget* widget, float x, float y, int button) override;

protected:
    TWResultEnum Show(int state);
    Button* mButton;
    int mState = 0;
};

class Slider;

// Told about a slider's values: final ones (a release, the end of a movement, a step from outside) and the
// ones it passes through while it is dragged or moves.
class SliderListener {
public:
    virtual ~SliderListener() = default;
    virtual TWResultEnum OnSliderFinal(Slider* slider, float value);
    virtual TWResultEnum OnSliderChanging(Slider* slider, float value);
};

// A value in a range (0 to 1 unless set); dragging and the thumb belong to the concrete slider control.
class Slider : public Widget {
    TW_WIDGET_TYPE(Widget)
public:
    explicit Slider(base::MaybeOwned<layer::Layer> layer = {});
    void SetRange(float start, float end);
    float RangeStart() const { return mStart; }
    float RangeEnd() const { return mEnd; }
    float GetValue() const { return mValue; }

    // Stores the value; with `refresh` the thumb follows (UpdateThumb).
    TWResultEnum SetValue(float value, bool refresh);
    // Tells the final-value listener first, then as SetValue.
    TWResultEnum SetValueFinal(float value, bool refresh);
    // Tells the changing-value listener first, then as SetValue.
    TWResultEnum SetValueChanging(float value, bool refresh);
    // Shows the current value. Base: nothing.
    virtual void UpdateThumb() {}

    // The listeners of final and of changing values (either may be none).
    void SetListeners(std::shared_ptr<SliderListener> onFinal, std::shared_ptr<SliderListener> onChanging) {
        mOnFinal = std::move(onFinal);
        mOnChanging = std::move(onChanging);
    }

private:
    std::shared_ptr<SliderListener> mOnFinal, mOnChanging;
    float mStart = 0, mEnd = 1.0f, mValue = 0;
};

}  // namespace widget
