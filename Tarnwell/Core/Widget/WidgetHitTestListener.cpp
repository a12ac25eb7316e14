/*
 * Turns layer hit-test events into widget events. Each handler first looks up the widget through
 * GetListenerWidget and returns success when there is none. Presses activate the widget's frame
 * and moves make the widget hovered, even when it is disabled. The widget-level handlers run only
 * for enabled widgets and drop the depth coordinate. On a press, a capturable widget takes the
 * mouse capture before its own handler runs. The trap listener stands in for layers that have no
 * widget behind them.
 */
#include "Tarnwell/Core/Widget/WidgetHitTestListener.h"

#include "Tarnwell/Core/Widget/Frame.h"
#include "Tarnwell/Core/Widget/FrameManager.h"

namespace widget {

namespace {

void ActivateFrameOf(Widget* widget) {
    Frame* frame = widget ? widget->GetFrame() : nullptr;
    // Nothing is activated when the frame has no manager.
    if (frame && frame->GetManager())
        frame->GetManager()->SetActiveFrame(frame);
}

// A pointer over a widget makes it its frame's hovered widget, enabled or not.
TWResultEnum HoverWidget(Widget* widget) {
    Frame* frame = widget ? widget->GetFrame() : nullptr;
    return frame ? frame->SetHoveredWidget(widget) : TW_OK;
}

}  // namespace

TWResultEnum WidgetHitTestListener::OnMouseDown(float x, float y, float z, int button) {
    Widget* w = GetListenerWidget();
    if (!w)
        return TW_OK;
    // A press makes the frame active even when the widget is disabled.
    ActivateFrameOf(w);
    if (!w->IsEnabled())
        return TW_OK;
    Frame* frame = w->GetFrame();
    // The capture is recorded before OnWidgetMouseDown runs, so the handler already finds it held.
    if (w->IsCapturable() && frame && frame->GetManager()) {
        CaptureRecord record;
        FillCaptureRecord(record, x, y, z);
        frame->GetManager()->SetCapture(record);
    }
    return OnWidgetMouseDown(x, y, button);
}

TWResultEnum WidgetHitTestListener::OnMouseUp(float x, float y, float, int button) {
    Widget* w = GetListenerWidget();
    // A release never changes the active frame.
    if (!w || !w->IsEnabled())
        return TW_OK;
    return OnWidgetMouseUp(x, y, button);
}

TWResultEnum WidgetHitTestListener::OnMouseThird(float x, float y, float, int button) {
    Widget* w = GetListenerWidget();
    if (!w)
        return TW_OK;
    ActivateFrameOf(w);
    if (!w->IsEnabled())
        return TW_OK;
    return OnWidgetMouseThird(x, y, button);
}

TWResultEnum WidgetHitTestListener::OnMouseMove(float x, float y, float) {
    Widget* w = GetListenerWidget();
    // Hover is set first; a failure there skips the widget handler.
    const TWResultEnum r = HoverWidget(w);
    if (r != TW_OK || !w || !w->IsEnabled())
        return r;
    return OnWidgetMouseMove(x, y);
}

TWResultEnum WidgetHitTestListener::OnMouseDrag(float x, float y, float) {
    Widget* w = GetListenerWidget();
    const TWResultEnum r = HoverWidget(w);
    if (r != TW_OK || !w || !w->IsEnabled())
        return r;
    return OnWidgetMouseDrag(x, y);
}

TWResultEnum WidgetHitTestListener::OnMouseWheel(float x, float y, float, int16_t delta) {
    Widget* w = GetListenerWidget();
    if (!w || !w->IsEnabled())
        return TW_OK;
    return OnWidgetMouseWheel(x, y, delta);
}

TWResultEnum WidgetHitTestListener::OnWidgetMouseDown(float, float, int) {
    return TW_OK;
}
TWResultEnum WidgetHitTestListener::OnWidgetMouseUp(float, float, int) {
    return TW_OK;
}
TWResultEnum WidgetHitTestListener::OnWidgetMouseThird(float, float, int) {
    return TW_OK;
}
TWResultEnum WidgetHitTestListener::OnWidgetMouseMove(float, float) {
    return TW_OK;
}
TWResultEnum WidgetHitTestListener::OnWidgetMouseDrag(float, float) {
    return TW_OK;
}
TWResultEnum WidgetHitTestListener::OnWidgetMouseWheel(float, float, int16_t) {
    return TW_OK;
}

void WidgetHitTestListener::FillCaptureRecord(CaptureRecord& record, float x, float y, float z) {
    Widget* w = GetListenerWidget();
    record.widget = w;
    record.layer = w ? w->GetLayer() : nullptr;
    record.x = x;
    record.y = y;
    record.z = z;
    // Flag 1 puts captured points in the parent space of the captured layer.
    record.flag = 1;
}

TWResultEnum TrapHitTestListener::OnMouseDown(float, float, float, int) {
    ActivateFrameOf(mWidget);
    return TW_OK;
}

TWResultEnum TrapHitTestListener::OnMouseThird(float, float, float, int) {
    ActivateFrameOf(mWidget);
    return TW_OK;
}

TWResultEnum TrapHitTestListener::OnMouseMove(float, float, float) {
    Frame* frame = mWidget ? mWidget->GetFrame() : nullptr;
    // A move over a trap clears the frame's hovered widget, so no widget stays hovered while the
    // pointer is outside every widget.
    return frame ? frame->SetHoveredWidget(nullptr) : TW_OK;
}

TWResultEnum TrapHitTestListener::OnMouseDrag(float x, float y, float z) {
    return OnMouseMove(x, y, z);
}

}  // namespace widget
