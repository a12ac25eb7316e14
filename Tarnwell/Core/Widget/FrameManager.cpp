/*
 * Keeps the stack of frames that are updated, drawn and given input, plus the active, hovered and
 * capture state. Entries are banded by kind, normal below on-top below modal, and Push puts a
 * frame at the top of its band. Adds and removes may be deferred into double-buffered queues.
 * OnUpdate drains these after every frame has updated, then runs ProcessDeletes, so handlers can
 * open or close frames mid-pass. Mouse input goes to the capture widget if one is set, else to
 * frames from the top down; keys go to the active frame's focused widget.
 */
#include "Tarnwell/Core/Widget/FrameManager.h"

#include <algorithm>

namespace widget {

FrameManager::FrameManager() = default;

FrameManager::~FrameManager() {
    // Frames outlive their manager only when their owners keep them; they forget it. Dialogs that are to
    // be deleted when they close are the manager's: they go with it.
    std::vector<Frame*> owned;
    // A dialog can be both in the stack and queued for addition; deduplicating stops it being
    // deleted twice.
    auto collect = [&](Frame* frame) {
        auto* dialog = dynamic_cast<Dialog*>(frame);
        if (dialog && dialog->GetDeleteOnClose() &&
            std::find(owned.begin(), owned.end(), frame) == owned.end())
            owned.push_back(frame);
    };
    for (const Entry& e : mStack) {
        // Clearing mManager keeps each surviving frame's destructor from calling ForgetFrame on a
        // destroyed manager.
        e.frame->mManager = nullptr;
        collect(e.frame);
    }
    // Queued additions are scanned only for dialogs to delete.
    for (const auto& queue : mAdditions)
        for (const Addition& a : queue)
            collect(a.frame);
    mStack.clear();
    for (auto& queue : mAdditions)
        queue.clear();
    for (auto& queue : mRemovals)
        queue.clear();
    mActive = mHovered = nullptr;
    mCapture = CaptureRecord();
    // Deletion comes after every container is emptied, so ~Frame and ~Dialog run with nothing here
    // referring to them.
    for (Frame* frame : owned)
        delete frame;
    mCursorFrame = nullptr;
}

bool FrameManager::Contains(const Frame* frame) const {
    return std::any_of(mStack.begin(), mStack.end(), [&](const Entry& e) { return e.frame == frame; });
}

void FrameManager::SetActiveFrame(Frame* frame) {
    // Re-setting the current frame calls neither Deactivate nor Activate. The results of both
    // calls are ignored.
    if (frame == mActive)
        return;
    if (mActive) {
        mActive->mActive = false;
        mActive->Deactivate();
    }
    mActive = frame;
    // The flag check keeps a frame that is already marked active from being activated twice.
    if (frame && !frame->mActive) {
        frame->mActive = true;
        frame->Activate();
    }
}

void FrameManager::SetCapture(const CaptureRecord& record) {
    // The old widget's flag is cleared only when a different widget takes the capture, so
    // re-capturing the same widget leaves mCaptured true.
    if (mCapture.widget && mCapture.widget != record.widget)
        mCapture.widget->mCaptured = false;
    mCapture = record;
    if (record.widget)
        record.widget->mCaptured = true;
}

void FrameManager::ReleaseCapture() {
    if (mCapture.widget)
        mCapture.widget->mCaptured = false;
    mCapture = CaptureRecord();
}

void FrameManager::SetCursorFrame(base::MaybeOwned<Frame> frame) {
    mCursorFrame = std::move(frame);
}

TWResultEnum FrameManager::Push(Frame* frame, int kind, bool activate) {
    // A null frame, or one already in the stack, is rejected.
    if (!frame || Contains(frame))
        return TW_FAIL;
    auto firstOf = [&](auto pred) { return std::find_if(mStack.begin(), mStack.end(), pred); };
    // Example: in [N1, T1, M1], pushing normal N2 inserts it before T1, the first non-normal
    // entry, giving [N1, N2, T1, M1]. Then pushing on-top T2 inserts it before M1, the first modal
    // entry. Any other kind value is stored as modal and always goes on top.
    if (kind == kFrameNormal) {
        if (!mStack.empty() && mStack.back().kind != kFrameNormal)
            mStack.insert(firstOf([](const Entry& e) { return e.kind != kFrameNormal; }), {frame, kind});
        else
            mStack.push_back({frame, kind});
    } else if (kind == kFrameOnTop) {
        if (!mStack.empty() && mStack.back().kind == kFrameModal)
            mStack.insert(firstOf([](const Entry& e) { return e.kind == kFrameModal; }), {frame, kind});
        else
            mStack.push_back({frame, kind});
    } else {
        mStack.push_back({frame, kFrameModal});
    }
    // The manager is set before notifying, so handlers such as Dialog::SetEffect can register
    // tasks with it.
    frame->mManager = this;
    TWResultEnum r = frame->NotifySubtree(true);
    // A failing notification returns with the frame left in the stack and not activated.
    if (r != TW_OK)
        return r;
    if (activate)
        SetActiveFrame(frame);
    return TW_OK;
}

TWResultEnum FrameManager::AddFrame(Frame* frame, bool onTop, bool activate, bool deferred) {
    if (deferred) {
        // A deferred add goes to the current queue unchecked; Push's own checks run in
        // ApplyQueues.
        mAdditions[mAdditionQueue].push_back({frame, onTop ? kFrameOnTop : kFrameNormal, activate});
        return TW_OK;
    }
    return Push(frame, onTop ? kFrameOnTop : kFrameNormal, activate);
}

TWResultEnum FrameManager::AddModalDialog(Dialog* dialog, bool deferred) {
    if (deferred) {
        // A modal dialog always activates when pushed.
        mAdditions[mAdditionQueue].push_back({dialog, kFrameModal, true});
        return TW_OK;
    }
    return Push(dialog, kFrameModal, true);
}

TWResultEnum FrameManager::RemoveFrame(Frame* frame, bool deleteIt, bool deferred) {
    if (deferred) {
        mRemovals[mRemovalQueue].push_back({frame, deleteIt});
        return TW_OK;
    }
    auto it = std::find_if(mStack.begin(), mStack.end(), [&](const Entry& e) { return e.frame == frame; });
    if (it == mStack.end()) {
        // For a frame not in the stack, the hover is re-tested at the last cursor position and
        // failure is returned.
        RepeatMoveHitTest();
        return TW_FAIL;
    }
    // Hover, activation and capture are cleared before the subtree is notified, so its handlers
    // see no stale references to this frame.
    if (mHovered == frame) {
        frame->SetHoveredWidget(nullptr);
        mHovered = nullptr;
    }
    if (mActive == frame) {
        frame->mActive = false;
        frame->Deactivate();
        mActive = nullptr;
    }
    if (mCapture.widget && mCapture.widget->GetFrame() == frame)
        ReleaseCapture();
    const TWResultEnum r = frame->NotifySubtree(false);
    frame->mManager = nullptr;
    // The entry is looked up again instead of reusing `it`, since notification handlers may have
    // changed the stack.
    mStack.erase(
        std::find_if(mStack.begin(), mStack.end(), [&](const Entry& e) { return e.frame == frame; }));
    if (deleteIt)
        QueueDelete(frame);
    return r;
}

void FrameManager::ForgetFrame(Frame* frame) {
    // ForgetFrame is a silent variant of removal: no deactivation, hover or subtree notifications,
    // since ~Frame calls it while the frame is being destroyed.
    if (mHovered == frame)
        mHovered = nullptr;
    if (mActive == frame)
        mActive = nullptr;
    if (mCapture.widget && mCapture.widget->GetFrame() == frame)
        ReleaseCapture();
    std::erase_if(mStack, [&](const Entry& e) { return e.frame == frame; });
    for (auto& queue : mAdditions)
        std::erase_if(queue, [&](const Addition& a) { return a.frame == frame; });
    for (auto& queue : mRemovals)
        std::erase_if(queue, [&](const Removal& r) { return r.frame == frame; });
}

TWResultEnum FrameManager::UpdateWidget(Widget* widget, float dt) {
    TWResultEnum r = widget->Listener().OnUpdate(widget, dt);
    if (r != TW_OK)
        return r;
    // Children are visited after their parent's listener runs. The size is re-read every step, so
    // children added during the walk are updated in the same tick.
    for (size_t i = 0; i < widget->mChildren.size(); ++i) {
        r = UpdateWidget(widget->mChildren[i], dt);
        if (r != TW_OK)
            return r;
    }
    return TW_OK;
}

bool FrameManager::TakePendingRemoval(Frame* frame) {
    // Only the first pending removal found is taken, searching the current queue index 0 before 1.
    for (auto& queue : mRemovals) {
        auto it =
            std::find_if(queue.begin(), queue.end(), [&](const Removal& rm) { return rm.frame == frame; });
        if (it != queue.end()) {
            queue.erase(it);
            return true;
        }
    }
    return false;
}

TWResultEnum FrameManager::ApplyQueues() {
    // Every queued operation runs even when one fails; the first failure is reported.
    TWResultEnum first = TW_OK;
    auto note = [&](TWResultEnum r) {
        if (r != TW_OK && first == TW_OK)
            first = r;
    };
    // New additions may arrive while the queue is walked: swap and walk again until none are left.
    while (!mAdditions[mAdditionQueue].empty()) {
        std::vector<Addition> walk;
        walk.swap(mAdditions[mAdditionQueue]);
        mAdditionQueue ^= 1;
        for (const Addition& a : walk) {
            // A frame closed and shown again before this update: the close came first, so it leaves
            // (kept alive, since it is wanted again) and comes back as asked.
            if (Contains(a.frame) && TakePendingRemoval(a.frame))
                note(RemoveFrame(a.frame, false, false));
            // A frame still in the stack with no pending removal makes Push fail; that failure is
            // noted and the walk goes on.
            note(Push(a.frame, a.kind, a.activate));
        }
    }
    // Removals run only after all additions, including those chained during the addition walk.
    while (!mRemovals[mRemovalQueue].empty()) {
        std::vector<Removal> walk;
        walk.swap(mRemovals[mRemovalQueue]);
        mRemovalQueue ^= 1;
        for (const Removal& rm : walk)
            note(RemoveFrame(rm.frame, rm.deleteIt, false));
    }
    return first;
}

TWResultEnum FrameManager::OnUpdate(float dt) {
    // Frames removed directly by an earlier frame's update are skipped through Contains.
    const std::vector<Entry> frames = mStack;  // handlers may change the stack directly
    for (const Entry& e : frames) {
        if (!Contains(e.frame))
            continue;
        const TWResultEnum r = UpdateWidget(e.frame, dt);
        if (r != TW_OK)
            return r;
    }
    // The cursor frame is not in the stack and is updated after all stack frames.
    if (mCursorFrame) {
        const TWResultEnum r = UpdateWidget(mCursorFrame.get(), dt);
        if (r != TW_OK)
            return r;
    }
    // An update failure returns before this point, so the queues and deletes wait for the next
    // tick.
    const TWResultEnum r = ApplyQueues();
    ProcessDeletes();
    return r;
}

TWResultEnum FrameManager::Draw(render::Graphics& graphics) {
    // Frames draw bottom to top so later ones cover earlier ones; the cursor frame draws last,
    // above everything.
    for (size_t i = 0; i < mStack.size(); ++i) {
        const TWResultEnum r = mStack[i].frame->GetRootLayer()->DrawTree(graphics);
        if (r != TW_OK)
            return r;
    }
    if (mCursorFrame)
        return mCursorFrame->GetRootLayer()->DrawTree(graphics);
    return TW_OK;
}

void FrameManager::MoveCursor(float x, float y) {
    mCursorX = x;
    mCursorY = y;
    if (mCursorFrame)
        mCursorFrame->GetRootLayer()->SetPosition(x, y);
}

TWResultEnum FrameManager::ToCapture(const layer::MouseEventRecord& event, float x, float y) {
    Widget* w = mCapture.widget;
    layer::Layer* l = mCapture.layer;
    // Coordinates become local to the capture layer, or to its parent when flag is set; without a
    // layer they stay in screen space.
    if (l)
        layer::Layer::ToLocal(mCapture.flag ? l->GetParent() : l, x, y);
    WidgetListener& listener = w->Listener();
    switch (event.kind) {
        case layer::MouseEvent::Down:
            return listener.OnCaptureMouseDown(w, x, y, event.argument);
        case layer::MouseEvent::Up:
            return listener.OnCaptureMouseUp(w, x, y, event.argument);
        case layer::MouseEvent::Third:
            return listener.OnCaptureMouseThird(w, x, y, event.argument);
        case layer::MouseEvent::Move:
            return listener.OnCaptureMouseMove(w, x, y);
        case layer::MouseEvent::Drag:
            return listener.OnCaptureMouseDrag(w, x, y);
        case layer::MouseEvent::Wheel:
            // The wheel delta was widened to int when stored by OnMouseWheel, and is narrowed back
            // here.
            return listener.OnCaptureMouseWheel(w, x, y, static_cast<int16_t>(event.argument));
    }
    return TW_OK;
}

TWResultEnum FrameManager::Offer(const layer::MouseEventRecord& event, float x, float y) {
    // The cursor is recorded even for captured events, so RepeatMoveHitTest replays the latest
    // position.
    MoveCursor(x, y);
    if (mCapture.widget)
        return ToCapture(event, x, y);
    bool handled = false;
    const std::vector<Entry> frames = mStack;
    // The walk goes over a copy, top down, since hit-test handlers may change the stack.
    for (size_t i = frames.size(); i-- > 0;) {
        if (!Contains(frames[i].frame))
            continue;
        const TWResultEnum r = frames[i].frame->GetRootLayer()->HitTestEvent(event, x, y, handled);
        if (r != TW_OK)
            return r;
        // A modal frame ends the walk even when it does not handle the event, so frames below it
        // never see input.
        if (handled || frames[i].kind == kFrameModal)
            break;
    }
    if (handled)
        return TW_OK;
    // An unhandled press deactivates the active frame unless it is modal.
    if (event.kind == layer::MouseEvent::Down && mActive) {
        const bool modal = std::any_of(mStack.begin(), mStack.end(), [&](const Entry& e) {
            return e.frame == mActive && e.kind == kFrameModal;
        });
        if (!modal)
            SetActiveFrame(nullptr);
    }
    // An unhandled move or drag means the pointer is over no widget, so the hover is cleared.
    if ((event.kind == layer::MouseEvent::Move || event.kind == layer::MouseEvent::Drag) && mHovered) {
        Frame* hovered = mHovered;
        const TWResultEnum r = hovered->SetHoveredWidget(nullptr);
        mHovered = nullptr;
        return r;
    }
    return TW_OK;
}

TWResultEnum FrameManager::OnMouseDown(float x, float y, int button) {
    return Offer({layer::MouseEvent::Down, button}, x, y);
}
TWResultEnum FrameManager::OnMouseUp(float x, float y, int button) {
    return Offer({layer::MouseEvent::Up, button}, x, y);
}
TWResultEnum FrameManager::OnMouseThird(float x, float y, int button) {
    return Offer({layer::MouseEvent::Third, button}, x, y);
}
TWResultEnum FrameManager::OnMouseMove(float x, float y) {
    return Offer({layer::MouseEvent::Move, 0}, x, y);
}
TWResultEnum FrameManager::OnMouseDrag(float x, float y) {
    return Offer({layer::MouseEvent::Drag, 0}, x, y);
}
TWResultEnum FrameManager::OnMouseWheel(float x, float y, int16_t delta) {
    return Offer({layer::MouseEvent::Wheel, delta}, x, y);
}

TWResultEnum FrameManager::RepeatMoveHitTest() {
    // This replays a move at the last known cursor position, so the hover follows a changed stack
    // without real mouse motion.
    return OnMouseMove(mCursorX, mCursorY);
}

TWResultEnum FrameManager::OnKeyDown(int key) {
    // Without an active frame, key events are dropped. Focus falls back to the frame itself, so an
    // active frame otherwise receives them.
    Widget* w = mActive ? mActive->GetFocusedWidget() : nullptr;
    return w ? w->Listener().OnKeyDown(w, key) : TW_OK;
}

TWResultEnum FrameManager::OnKeyUp(int key) {
    Widget* w = mActive ? mActive->GetFocusedWidget() : nullptr;
    return w ? w->Listener().OnKeyUp(w, key) : TW_OK;
}

TWResultEnum FrameManager::OnChar(int character) {
    Widget* w = mActive ? mActive->GetFocusedWidget() : nullptr;
    return w ? w->Listener().OnChar(w, character) : TW_OK;
}

}  // namespace widget
