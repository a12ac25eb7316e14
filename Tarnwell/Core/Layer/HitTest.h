#pragma once

#include <cstdint>

#include "Tarnwell/Core/Base/Result.h"

namespace layer {

class Layer;
class HitTestListener;

// The mouse events a layer tree receives.
enum class MouseEvent : int { Down = 0, Up = 1, Third = 2, Move = 3, Drag = 4, Wheel = 5 };

// Listener states.
enum HitState : int { kHitHandled = 0, kHitContinue = 1, kHitHandOver = 2 };

// What the delegate of one event kind receives.
struct HitTestParam {
    Layer* hitLayer = nullptr;
    float hitX = 0, hitY = 0, hitZ = 0;  // in the hit layer's space
    Layer* dispatchLayer = nullptr;
    float x = 0, y = 0, z = 0;  // in the dispatching layer's space
    HitTestListener* listener = nullptr;
    int state = kHitContinue;
    bool bubbled = false;
    bool childHandled = false;
};

// The event record: its kind and argument (mouse button, or the 16-bit wheel delta).
struct MouseEventRecord {
    MouseEvent kind = MouseEvent::Move;
    int argument = 0;
};

// Receives the mouse events of a layer and its subtree. The fields are filled in before each call; a
// handler may change the state: continue (1, try the layers below), handled (0, stop) or hand over
// (2, stop the layers below the listener's layer and test that layer itself).
class HitTestListener {
public:
    virtual ~HitTestListener() = default;
    virtual TWResultEnum OnMouseDown(float x, float y, float z, int button);
    virtual TWResultEnum OnMouseUp(float x, float y, float z, int button);
    virtual TWResultEnum OnMouseThird(float x, float y, float z, int button);
    virtual TWResultEnum OnMouseMove(float x, float y, float z);
    virtual TWResultEnum OnMouseDrag(float x, float y, float z);
    virtual TWResultEnum OnMouseWheel(float x, float y, float z, int16_t delta);
    // The same events bubbled up from a listener below.
    virtual TWResultEnum OnBubbledMouseDown(float x, float y, float z, int button);
    virtual TWResultEnum OnBubbledMouseUp(float x, float y, float z, int button);
    virtual TWResultEnum OnBubbledMouseThird(float x, float y, float z, int button);
    virtual TWResultEnum OnBubbledMouseMove(float x, float y, float z);
    virtual TWResultEnum OnBubbledMouseDrag(float x, float y, float z);
    virtual TWResultEnum OnBubbledMouseWheel(float x, float y, float z, int16_t delta);

    static constexpr unsigned kAcceptsBubbled = 1;

    Layer* hitLayer = nullptr;
    Layer* dispatchLayer = nullptr;
    float pointX = 0, pointY = 0, pointZ = 0;
    int state = kHitContinue;
    bool childHandled = false;
    unsigned flags = 0;
};

// Forwards one event to the listener's slot for its kind (the bubbled slot when bubbled is set), with the
// fields copied in before and the state copied back after.
TWResultEnum DispatchHitEvent(HitTestParam& param, const MouseEventRecord& event);

}  // namespace layer
