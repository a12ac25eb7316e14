#pragma once

#include "Tarnwell/Core/Layer/HitTest.h"
#include "Tarnwell/Core/Widget/Widget.h"

namespace widget {

// Turns the layer events of a widget's layers into widget events. The widget it speaks for comes from
// GetListenerWidget (the "layer access" part a concrete class completes).
class WidgetHitTestListener : public layer::HitTestListener {
public:
    virtual Widget* GetListenerWidget() = 0;

    TWResultEnum OnMouseDown(float x, float y, float z, int button) override;
    TWResultEnum OnMouseUp(float x, float y, float z, int button) override;
    TWResultEnum OnMouseThird(float x, float y, float z, int button) override;
    TWResultEnum OnMouseMove(float x, float y, float z) override;
    TWResultEnum OnMouseDrag(float x, float y, float z) override;
    TWResultEnum OnMouseWheel(float x, float y, float z, int16_t delta) override;

    // Widget-level handlers (base: nothing).
    virtual TWResultEnum OnWidgetMouseDown(float x, float y, int button);
    virtual TWResultEnum OnWidgetMouseUp(float x, float y, int button);
    virtual TWResultEnum OnWidgetMouseThird(float x, float y, int button);
    virtual TWResultEnum OnWidgetMouseMove(float x, float y);
    virtual TWResultEnum OnWidgetMouseDrag(float x, float y);
    virtual TWResultEnum OnWidgetMouseWheel(float x, float y, int16_t delta);
    // The capture record of this listener's widget: the widget, its layer, the point, flag 1.
    virtual void FillCaptureRecord(CaptureRecord& record, float x, float y, float z);
};

// Catches the events of a widget's layer with no widget behind it: presses make the frame active, moves
// clear the frame's hovered widget.
class TrapHitTestListener : public layer::HitTestListener {
public:
    explicit TrapHitTestListener(Widget* widget) : mWidget(widget) {}
    TWResultEnum OnMouseDown(float x, float y, float z, int button) override;
    TWResultEnum OnMouseThird(float x, float y, float z, int button) override;
    TWResultEnum OnMouseMove(float x, float y, float z) override;
    TWResultEnum OnMouseDrag(float x, float y, float z) override;

private:
    Widget* mWidget;
};

// A handle to a listener that the layer does not own (the listener is part of a widget).
template <class T>
std::shared_ptr<layer::HitTestListener> Unowned(T* listener) {
    return std::shared_ptr<layer::HitTestListener>(std::shared_ptr<void>(), listener);
}

}  // namespace widget
