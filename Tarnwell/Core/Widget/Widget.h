#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/DeferredDelete.h"
#include "Tarnwell/Core/Base/MaybeOwned.h"
#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Layer/Layer.h"

namespace widget {

class Widget;
class Frame;
class FrameManager;

// ---- Type ids
// ----------------------------------------------------------------------------------------------
//
// Every widget class has a 32-bit id made from its parent class's id the first time it is asked for: the
// root has id 0 and level 0; a derived class takes level = parent level + 1 and number = the parent's
// counter after incrementing it, and id = parent id | (number << 8 × (level − 1)). Four levels fit; a
// deeper class gets id 0. Being a kind of a class is a test of the lower bytes.
struct WidgetType {
    uint32_t id = 0;
    int level = 0;
    uint8_t counter = 0;

    static WidgetType Derive(WidgetType& parent);
    bool Contains(uint32_t other) const {
        if (level == 0)
            return true;
        if (level > 4)
            return false;
        const uint32_t mask = level >= 4 ? 0xFFFFFFFFu : ((1u << (8 * level)) - 1u);
        return (other & mask) == id;
    }
};

// Declares the type id of a widget class derived from `Parent`.
#define TW_WIDGET_TYPE(Parent)                                                           \
public:                                                                                  \
    static ::widget::WidgetType& Type() {                                                \
        static ::widget::WidgetType type = ::widget::WidgetType::Derive(Parent::Type()); \
        return type;                                                                     \
    }                                                                                    \
    uint32_t GetTypeId() const override {                                                \
        return Type().id;                                                                \
    }                                                                                    \
                                                                                         \
private:

// ---- Listener ---------------------------------------------------------------------------------------------

// Receives a widget's notifications. Every slot answers a result; the base answers success and does
// nothing, except the capture slots whose base behaviour is described at each.
class WidgetListener {
public:
    virtual ~WidgetListener() = default;
    virtual TWResultEnum OnUpdate(Widget* widget, float dt);
    virtual TWResultEnum OnPreDraw(Widget* widget, render::Graphics& graphics, layer::Layer& layer);
    virtual TWResultEnum OnPostDraw(Widget* widget, render::Graphics& graphics, layer::Layer& layer);
    virtual TWResultEnum OnAttached(Widget* widget);
    virtual TWResultEnum OnDetached(Widget* widget);
    virtual TWResultEnum OnFrameAdded(Widget* widget);
    virtual TWResultEnum OnFrameRemoved(Widget* widget);
    virtual TWResultEnum OnHoverChanged(Widget* widget, bool hovered);
    virtual TWResultEnum OnContainsHoverChanged(Widget* widget, bool containsHovered);
    virtual TWResultEnum OnEnableChanged(Widget* widget, bool enabled);
    virtual TWResultEnum OnEnableChangedVariant(Widget* widget, bool enabled);
    // A notification of the game's own (a code and a value); the engine never sends it.
    virtual TWResultEnum OnUserNotify(Widget* widget, int code, int value);
    // Keys delivered to the focused widget of the active frame.
    virtual TWResultEnum OnKeyDown(Widget* widget, int key);
    virtual TWResultEnum OnKeyUp(Widget* widget, int key);
    virtual TWResultEnum OnChar(Widget* widget, int character);
    // Mouse events while the widget holds the capture; points in the captured layer's parent space.
    virtual TWResultEnum OnCaptureMouseDown(Widget* widget, float x, float y, int button);
    // Base: releases the capture and repeats the mouse-move hit test at the cursor.
    virtual TWResultEnum OnCaptureMouseUp(Widget* widget, float x, float y, int button);
    virtual TWResultEnum OnCaptureMouseThird(Widget* widget, float x, float y, int button);
    // Base: the move hit test on the widget's own layer when the widget is enabled for events.
    virtual TWResultEnum OnCaptureMouseMove(Widget* widget, float x, float y);
    // Base: refreshes the frame's bounds, runs the drag hit test on the widget's layer and clears the
    // frame's hovered widget when nothing there handled it.
    virtual TWResultEnum OnCaptureMouseDrag(Widget* widget, float x, float y);
    virtual TWResultEnum OnCaptureMouseWheel(Widget* widget, float x, float y, int16_t delta);
};

// ---- Widget -----------------------------------------------------------------------------------------------

// Behaviour for a layer tree: a layer (owned or borrowed), child widgets and one listener. Widgets do not
// own their children.
class Widget : public base::DeferredDeletable {
public:
    explicit Widget(base::MaybeOwned<layer::Layer> layer = {});
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    virtual void AddChildToList(Widget* child);
    // Detaches a child (notifications as it leaves its frame) and takes it out of the list.
    virtual TWResultEnum RemoveChild(Widget* child);
    // Empties the child list; with `detachAndDelete` each child is removed properly and deleted.
    virtual TWResultEnum ClearChildren(bool detachAndDelete);
    // Appends a child widget and hangs its layer under `parentLayer` (or this widget's layer).
    virtual TWResultEnum AttachChild(Widget* child, layer::Layer* parentLayer = nullptr);
    static WidgetType& Type() {
        static WidgetType type;
        return type;
    }
    virtual uint32_t GetTypeId() const { return Type().id; }
    template <class T>
    bool IsKindOf() const {
        return T::Type().Contains(GetTypeId());
    }

    void SetDisabled(bool disabled);
    bool IsDisabled() const { return mDisabled; }
    bool IsDisabledByParent() const { return mDisabledByParent; }
    bool IsEnabled() const { return !mDisabled && !mDisabledByParent; }
    void SetEnabledForEvents(bool on) { mEnabledForEvents = on; }
    bool IsEnabledForEvents() const { return mEnabledForEvents; }
    void SetNotifyVariant(bool on) { mNotifyVariant = on; }

    Widget* GetParent() const { return mParent; }
    Frame* GetFrame() const { return mFrame; }
    const std::vector<Widget*>& Children() const { return mChildren; }
    void SetListener(WidgetListener* listener) { mListener = listener; }
    WidgetListener* GetListener() const { return mListener; }
    // The listener to notify: its own, or a shared one that answers every slot with the base behaviour.
    WidgetListener& Listener() const;
    layer::Layer* GetLayer() const { return mLayer.get(); }
    void SetLayer(base::MaybeOwned<layer::Layer> layer);
    bool IsCapturable() const { return mCapturable; }
    void SetCapturable(bool on) { mCapturable = on; }
    bool IsHovered() const { return mHovered; }
    bool ContainsHovered() const { return mContainsHovered; }
    bool IsCaptured() const { return mCaptured; }

protected:
    friend class Frame;
    friend class FrameManager;
    TWResultEnum AttachSubtree(Frame* frame);
    TWResultEnum DetachSubtree();
    TWResultEnum NotifySubtree(bool added);
    TWResultEnum NotifyEnable(bool enabled);
    TWResultEnum SetDisabledByParent(bool on);
    void ForgetInFrame(Frame* frame);

    std::vector<Widget*> mChildren;
    bool mNotifyVariant = false;
    Widget* mParent = nullptr;
    Frame* mFrame = nullptr;
    WidgetListener* mListener = nullptr;
    base::MaybeOwned<layer::Layer> mLayer;
    bool mCapturable = false;
    bool mEnabledForEvents = true;
    bool mDisabled = false;
    bool mDisabledByParent = false;
    bool mHovered = false;
    bool mContainsHovered = false;
    bool mCaptured = false;
};

// What the frame manager keeps about the widget that holds the mouse capture.
struct CaptureRecord {
    Widget* widget = nullptr;
    layer::Layer* layer = nullptr;
    float x = 0, y = 0, z = 0;
    int flag = 0;  // 1: points go to the captured layer's parent space
};

}  // namespace widget
