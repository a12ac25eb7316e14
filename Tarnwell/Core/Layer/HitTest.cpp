#include "Tarnwell/Core/Layer/HitTest.h"

#include "Tarnwell/Core/Layer/Delegate.h"

namespace layer {

TWResultEnum HitTestListener::OnMouseDown(float, float, float, int) {
    return TW_OK;
}
TWResultEnum HitTestListener::OnMouseUp(float, float, float, int) {
    return TW_OK;
}
TWResultEnum HitTestListener::OnMouseThird(float, float, float, int) {
    return TW_OK;
}
TWResultEnum HitTestListener::OnMouseMove(float, float, float) {
    return TW_OK;
}
TWResultEnum HitTestListener::OnMouseDrag(float, float, float) {
    return TW_OK;
}
TWResultEnum HitTestListener::OnMouseWheel(float, float, float, int16_t) {
    return TW_OK;
}
TWResultEnum HitTestListener::OnBubbledMouseDown(float, float, float, int) {
    return TW_OK;
}
TWResultEnum HitTestListener::OnBubbledMouseUp(float, float, float, int) {
    return TW_OK;
}
TWResultEnum HitTestListener::OnBubbledMouseThird(float, float, float, int) {
    return TW_OK;
}
TWResultEnum HitTestListener::OnBubbledMouseMove(float, float, float) {
    return TW_OK;
}
TWResultEnum HitTestListener::OnBubbledMouseDrag(float, float, float) {
    return TW_OK;
}
TWResultEnum HitTestListener::OnBubbledMouseWheel(float, float, float, int16_t) {
    return TW_OK;
}

namespace {

using EventDelegate = StaticDelegate2<HitTestParam&, const MouseEventRecord&>;

TWResultEnum Forward(HitTestParam& p, const MouseEventRecord& e) {
    HitTestListener* l = p.listener;
    if (!l)
        return TW_OK;
    l->hitLayer = p.hitLayer;
    l->dispatchLayer = p.dispatchLayer;
    l->pointX = p.x;
    l->pointY = p.y;
    l->pointZ = p.z;
    l->state = p.state;
    l->childHandled = p.childHandled;
    TWResultEnum r = TW_OK;
    const float x = p.x, y = p.y, z = p.z;
    const auto delta = static_cast<int16_t>(e.argument);
    switch (e.kind) {
        case MouseEvent::Down:
            r = p.bubbled ? l->OnBubbledMouseDown(x, y, z, e.argument) : l->OnMouseDown(x, y, z, e.argument);
            break;
        case MouseEvent::Up:
            r = p.bubbled ? l->OnBubbledMouseUp(x, y, z, e.argument) : l->OnMouseUp(x, y, z, e.argument);
            break;
        case MouseEvent::Third:
            r = p.bubbled ? l->OnBubbledMouseThird(x, y, z, e.argument)
                          : l->OnMouseThird(x, y, z, e.argument);
            break;
        case MouseEvent::Move:
            r = p.bubbled ? l->OnBubbledMouseMove(x, y, z) : l->OnMouseMove(x, y, z);
            break;
        case MouseEvent::Drag:
            r = p.bubbled ? l->OnBubbledMouseDrag(x, y, z) : l->OnMouseDrag(x, y, z);
            break;
        case MouseEvent::Wheel:
            r = p.bubbled ? l->OnBubbledMouseWheel(x, y, z, delta) : l->OnMouseWheel(x, y, z, delta);
            break;
    }
    p.state = l->state;
    return r;
}

// One delegate per event kind, in the order of MouseEvent.
EventDelegate gDelegates[6] = {EventDelegate(Forward), EventDelegate(Forward), EventDelegate(Forward),
                               EventDelegate(Forward), EventDelegate(Forward), EventDelegate(Forward)};

}  // namespace

TWResultEnum DispatchHitEvent(HitTestParam& param, const MouseEventRecord& event) {
    const int kind = static_cast<int>(event.kind);
    if (kind < 0 || kind >= 6)
        return TW_FAIL;
    return gDelegates[kind].Invoke(param, event);
}

}  // namespace layer
