/*
 * Builds widget class ids, supplies the default listener behaviour and keeps each widget's links
 * to its parent, children, frame and layer consistent as widgets are attached, removed, disabled
 * or destroyed. Attaching a child first sets the frame pointer on the whole subtree, then sends
 * the frame-added notices, but only when that frame sits in a frame manager. Removing a child runs
 * the same steps in reverse. Enable state travels downward through the disabled-by-parent flag.
 * Hover, focus and capture references are dropped before a widget leaves a frame.
 */
#include "Tarnwell/Core/Widget/Widget.h"

#include <algorithm>

#include "Tarnwell/Core/Widget/Frame.h"
#include "Tarnwell/Core/Widget/FrameManager.h"

namespace widget {

// Example: the root type has id 0 and level 0, so its first child class gets level 1 and number 1,
// giving id 1. A class derived from that one gets level 2 and number 2, giving id 1 | (2 << 8) =
// 0x201. A class at level 5 or deeper gets id 0.
WidgetType WidgetType::Derive(WidgetType& parent) {
    WidgetType t;
    t.level = parent.level + 1;
    const uint32_t number = ++parent.counter;
    t.id = t.level <= 4 ? parent.id | (number << (8 * (t.level - 1))) : 0;
    return t;
}

// ---- WidgetListener
// ------------------------------------------------------------------------------------------

TWResultEnum WidgetListener::OnUpdate(Widget*, float) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnPreDraw(Widget*, render::Graphics&, layer::Layer&) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnPostDraw(Widget*, render::Graphics&, layer::Layer&) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnAttached(Widget*) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnDetached(Widget*) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnFrameAdded(Widget*) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnFrameRemoved(Widget*) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnHoverChanged(Widget*, bool) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnContainsHoverChanged(Widget*, bool) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnEnableChanged(Widget*, bool) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnEnableChangedVariant(Widget*, bool) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnUserNotify(Widget*, int, int) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnKeyDown(Widget*, int) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnKeyUp(Widget*, int) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnChar(Widget*, int) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnCaptureMouseDown(Widget*, float, float, int) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnCaptureMouseThird(Widget*, float, float, int) {
    return TW_OK;
}
TWResultEnum WidgetListener::OnCaptureMouseWheel(Widget*, float, float, int16_t) {
    return TW_OK;
}

namespace {

// Returns null when the widget has no frame, or when its frame has no manager.
FrameManager* ManagerOf(Widget* widget) {
    Frame* frame = widget ? widget->GetFrame() : nullptr;
    return frame ? frame->GetManager() : nullptr;
}

}  // namespace

// With no manager there is no capture to release, so the event simply succeeds.
TWResultEnum WidgetListener::OnCaptureMouseUp(Widget* widget, float, float, int) {
    FrameManager* manager = ManagerOf(widget);
    if (!manager)
        return TW_OK;
    manager->ReleaseCapture();
    return manager->RepeatMoveHitTest();
}

TWResultEnum WidgetListener::OnCaptureMouseMove(Widget* widget, float x, float y) {
    if (!widget || !widget->IsEnabledForEvents() || !widget->GetLayer())
        return TW_OK;
    bool handled = false;
    return widget->GetLayer()->OnMouseMove(x, y, handled);
}

TWResultEnum WidgetListener::OnCaptureMouseDrag(Widget* widget, float x, float y) {
    if (!widget || !widget->GetLayer())
        return TW_OK;
    Frame* frame = widget->GetFrame();
    // The frame's bounds are refreshed before the drag hit test is run on them.
    if (frame)
        frame->GetRootLayer()->UpdateBounds();
    bool handled = false;
    const TWResultEnum r = widget->GetLayer()->OnMouseDrag(x, y, handled);
    if (r != TW_OK)
        return r;
    // When no layer under the pointer took the drag, the frame loses its hovered widget.
    if (!handled && frame)
        return frame->SetHoveredWidget(nullptr);
    return TW_OK;
}

// ---- Widget
// ------------------------------------------------------------------------------------------------

Widget::Widget(base::MaybeOwned<layer::Layer> layer) : mLayer(std::move(layer)) {}

Widget::~Widget() {
    // Nobody keeps a pointer to a widget that is gone.
    if (mParent) {
        // The widget is erased from its parent's list, so the parent never holds a dangling
        // pointer.
        auto& siblings = mParent->mChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (Widget* child : mChildren)
        child->mParent = nullptr;
    // When the frame is this widget itself, this step is skipped.
    if (mFrame && mFrame != this)
        ForgetInFrame(mFrame);
    if (mLayer.IsOwned()) {
        // An owned layer is unhooked from its parent layer before it is released.
        if (mLayer->GetParent())
            mLayer->GetParent()->RemoveChild(mLayer.get());
        mLayer = nullptr;
    }
}

void Widget::SetLayer(base::MaybeOwned<layer::Layer> layer) {
    mLayer = std::move(layer);
}

WidgetListener& Widget::Listener() const {
    // One shared base listener serves every widget that has none of its own.
    static WidgetListener base;
    return mListener ? *mListener : base;
}

void Widget::AddChildToList(Widget* child) {
    mChildren.push_back(child);
}

TWResultEnum Widget::AttachSubtree(Frame* frame) {
    // The frame is set before OnAttached runs, so the listener already sees it. Parents attach
    // before their children, and the first failure stops the walk.
    mFrame = frame;
    TWResultEnum r = Listener().OnAttached(this);
    if (r != TW_OK)
        return r;
    for (Widget* child : mChildren) {
        r = child->AttachSubtree(frame);
        if (r != TW_OK)
            return r;
    }
    return TW_OK;
}

TWResultEnum Widget::DetachSubtree() {
    // Children are detached before their parent. On a failure, this widget keeps its frame.
    for (Widget* child : mChildren) {
        const TWResultEnum r = child->DetachSubtree();
        if (r != TW_OK)
            return r;
    }
    mFrame = nullptr;
    return TW_OK;
}

TWResultEnum Widget::NotifySubtree(bool added) {
    TWResultEnum r = added ? Listener().OnFrameAdded(this) : Listener().OnFrameRemoved(this);
    if (r != TW_OK)
        return r;
    // The index loop reads the size again on each pass. A child appended during a notification is
    // therefore notified too, with no iterator to invalidate.
    for (size_t i = 0; i < mChildren.size(); ++i) {
        r = mChildren[i]->NotifySubtree(added);
        if (r != TW_OK)
            return r;
    }
    return TW_OK;
}

TWResultEnum Widget::NotifyEnable(bool enabled) {
    return mNotifyVariant ? Listener().OnEnableChangedVariant(this, enabled)
                          : Listener().OnEnableChanged(this, enabled);
}

TWResultEnum Widget::SetDisabledByParent(bool on) {
    mDisabledByParent = on;
    // The listener is notified with the current enable state, even if that state has not changed.
    const TWResultEnum r = NotifyEnable(IsEnabled());
    if (r != TW_OK)
        return r;
    // The children follow only when their enable state changes with this one.
    if (mDisabled)
        return TW_OK;
    for (Widget* child : mChildren) {
        // Children that already carry the wanted flag are skipped.
        if (child->mDisabledByParent == on)
            continue;
        const TWResultEnum cr = child->SetDisabledByParent(on);
        if (cr != TW_OK)
            return cr;
    }
    return TW_OK;
}

TWResultEnum Widget::AttachChild(Widget* child, layer::Layer* parentLayer) {
    // A null child or the widget itself is refused.
    if (!child || child == this)
        return TW_FAIL;
    if (child->mParent) {
        // A child that already has a parent leaves it first. If that fails, nothing here changes.
        const TWResultEnum r = child->mParent->RemoveChild(child);
        if (r != TW_OK)
            return r;
    }
    AddChildToList(child);
    child->mParent = this;
    if (mFrame) {
        TWResultEnum r = child->AttachSubtree(mFrame);
        if (r != TW_OK)
            return r;
        // The frame-added notices go out only when the frame belongs to a manager.
        if (mFrame->mManager) {
            r = child->NotifySubtree(true);
            if (r != TW_OK)
                return r;
        }
    }
    layer::Layer* host = parentLayer ? parentLayer : mLayer.get();
    if (host && child->mLayer)
        host->AddChild(child->mLayer.get());
    // A child joining a disabled widget becomes disabled by its parent, unless it already is.
    if (!IsEnabled() && !child->mDisabledByParent)
        return child->SetDisabledByParent(true);
    return TW_OK;
}

void Widget::ForgetInFrame(Frame* frame) {
    if (!frame)
        return;
    if (frame->mHoveredWidget == this)
        frame->mHoveredWidget = nullptr;
    if (frame->mFocusedWidget == this)
        frame->mFocusedWidget = frame;
    if (frame->mManager && frame->mManager->GetCapture().widget == this)
        frame->mManager->ReleaseCapture();
    for (Widget* child : mChildren)
        child->ForgetInFrame(frame);
}

TWResultEnum Widget::RemoveChild(Widget* child) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end())
        return TW_FAIL;
    TWResultEnum r = TW_OK;
    // A child that was disabled only through this widget has the flag cleared before it leaves.
    if (!IsEnabled() && child->mDisabledByParent) {
        r = child->SetDisabledByParent(false);
        if (r != TW_OK)
            return r;
    }
    if (mFrame) {
        // Hover, focus and capture references are dropped before the frame-removed notices go out.
        child->ForgetInFrame(mFrame);
        if (mFrame->mManager) {
            r = child->NotifySubtree(false);
            if (r != TW_OK)
                return r;
        }
        // The subtree is detached only when OnDetached succeeds.
        if (child->Listener().OnDetached(child) == TW_OK)
            child->DetachSubtree();
    }
    // The child is found again, because the listener calls above may have changed the list and
    // made the earlier iterator invalid.
    mChildren.erase(std::find(mChildren.begin(), mChildren.end(), child));
    child->mParent = nullptr;
    if (child->mLayer && child->mLayer->GetParent())
        child->mLayer->GetParent()->RemoveChild(child->mLayer.get());
    return TW_OK;
}

TWResultEnum Widget::ClearChildren(bool detachAndDelete) {
    // Without deletion, only the parent links are cut. The children keep their frame and their
    // layers.
    if (!detachAndDelete) {
        for (Widget* child : mChildren)
            child->mParent = nullptr;
        mChildren.clear();
        return TW_OK;
    }
    while (!mChildren.empty()) {
        // Children are removed from the back. The first failure stops the loop and leaves the
        // remaining children in place.
        Widget* child = mChildren.back();
        const TWResultEnum r = RemoveChild(child);
        if (r != TW_OK)
            return r;
        delete child;
    }
    return TW_OK;
}

void Widget::SetDisabled(bool disabled) {
    const bool wasEnabled = IsEnabled();
    mDisabled = disabled;
    // Notification happens only when the enable state actually changes. Children are still brought
    // in line either way.
    if (wasEnabled != IsEnabled())
        NotifyEnable(IsEnabled());
    const bool target = !IsEnabled();
    for (Widget* child : mChildren) {
        if (child->mDisabledByParent == target)
            continue;
        child->SetDisabledByParent(target);
    }
}

}  // namespace widget
