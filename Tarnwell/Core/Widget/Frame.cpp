/*
 * A Frame is a widget whose root is an owned hit-test layer. Its constructor points the widget's
 * layer, frame and focus at itself, and hangs two draw delegates on the root so the frame's
 * listener is called before and after its subtree draws. SetHoveredWidget moves hover flags
 * between widgets and keeps the manager's hovered frame in step. Dialog adds the effect life
 * cycle. Being added to a manager fetches and starts its effect, Close(bool) hides through the
 * effect, and detaching or destruction stops it.
 */
#include "Tarnwell/Core/Widget/Frame.h"

#include <algorithm>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Widget/DialogEffects.h"
#include "Tarnwell/Core/Widget/FrameManager.h"

namespace widget {

namespace {

// Calls the frame listener's draw slots around the root layer's subtree.
class FrameDrawDelegate : public layer::LayerDrawDelegate {
public:
    FrameDrawDelegate(Frame* frame, bool before) : mFrame(frame), mBefore(before) {}
    // mBefore selects OnPreDraw or OnPostDraw. The raw frame pointer is valid only while that
    // frame lives; the root holding these delegates is owned by the same frame.
    TWResultEnum Invoke(render::Graphics& graphics, layer::Layer& layer) override {
        WidgetListener& l = mFrame->Listener();
        return mBefore ? l.OnPreDraw(mFrame, graphics, layer) : l.OnPostDraw(mFrame, graphics, layer);
    }

private:
    Frame* mFrame;
    bool mBefore;
};

}  // namespace

// mRoot is built in the member initializer, so it exists before the widget's layer pointer is
// aimed at it.
Frame::Frame() : mRoot(std::make_unique<layer::RectHitLayer>()) {
    mLayer = mRoot.get();
    mFrame = this;
    // Focus starts on the frame itself, the same value SetFocusedWidget gives for null.
    mFocusedWidget = this;
    mRoot->SetPreDrawDelegate(std::make_shared<FrameDrawDelegate>(this, true));
    mRoot->SetPostDrawDelegate(std::make_shared<FrameDrawDelegate>(this, false));
}

Frame::~Frame() {
    // This drops every manager reference to the frame (stack, queues, hover, active, capture), so
    // the manager keeps no dangling pointer.
    if (mManager)
        mManager->ForgetFrame(this);
    DetachSubtree();
    // mLayer pointed into mRoot, which is destroyed with the members after this body.
    mLayer = nullptr;
}

void Frame::UseAsOwnListener(WidgetListener* listener, layer::HitTestListener* hitListener) {
    mListener = listener;
    // The hit-test listener is passed unowned: BaseBoard and Dialog pass themselves, so the root
    // must not free them.
    mRoot->SetHitTestListener(Unowned(hitListener));
}

TWResultEnum Frame::Activate() {
    return TW_OK;
}
TWResultEnum Frame::Deactivate() {
    return TW_OK;
}

TWResultEnum Frame::SetHoveredWidget(Widget* widget) {
    // A different frame of the same manager that held the hover is cleared first, so its leave
    // notifications come before the enter notifications here.
    if (mManager && mManager->GetHoveredFrame() != this) {
        if (Frame* other = mManager->GetHoveredFrame()) {
            const TWResultEnum r = other->SetHoveredWidget(nullptr);
            if (r != TW_OK)
                return r;
        }
        mManager->SetHoveredFrame(this);
    }
    // This check comes after the frame switch, so re-hovering the same widget still claims the
    // manager's hover.
    if (widget == mHoveredWidget)
        return TW_OK;
    Widget* old = mHoveredWidget;
    mHoveredWidget = widget;

    // The ancestors of each; their shared top part keeps its flags.
    std::vector<Widget*> oldUp, newUp;
    for (Widget* w = old ? old->GetParent() : nullptr; w; w = w->GetParent())
        oldUp.push_back(w);
    for (Widget* w = widget ? widget->GetParent() : nullptr; w; w = w->GetParent())
        newUp.push_back(w);
    // shared counts common ancestors from the top. Example: old A→P→R and new B→Q→R give oldUp
    // [P,R] and newUp [Q,R], so shared is 1. P loses contains-hover, Q gains it, and R is left
    // alone.
    size_t shared = 0;
    while (shared < oldUp.size() && shared < newUp.size() &&
           oldUp[oldUp.size() - 1 - shared] == newUp[newUp.size() - 1 - shared])
        ++shared;

    TWResultEnum r = TW_OK;
    // Notification order is fixed: the old widget leaves, then its own ancestors, then the new
    // widget enters, then its own ancestors. A listener failure stops the sequence with
    // mHoveredWidget already changed.
    if (old && old->mHovered) {
        old->mHovered = false;
        r = old->Listener().OnHoverChanged(old, false);
        if (r != TW_OK)
            return r;
    }
    for (size_t i = 0; i + shared < oldUp.size(); ++i) {
        Widget* w = oldUp[i];
        // When the new widget is an ancestor of the old one, its contains flag is not cleared
        // here; it becomes the hovered widget instead.
        if (!w->mContainsHovered || w == widget)
            continue;
        w->mContainsHovered = false;
        r = w->Listener().OnContainsHoverChanged(w, false);
        if (r != TW_OK)
            return r;
    }
    if (widget && !widget->mHovered) {
        widget->mHovered = true;
        r = widget->Listener().OnHoverChanged(widget, true);
        if (r != TW_OK)
            return r;
    }
    for (size_t i = 0; i + shared < newUp.size(); ++i) {
        Widget* w = newUp[i];
        // Ancestors that are already flagged are skipped, so each gets only one notification per
        // change.
        if (w->mContainsHovered)
            continue;
        w->mContainsHovered = true;
        r = w->Listener().OnContainsHoverChanged(w, true);
        if (r != TW_OK)
            return r;
    }
    return TW_OK;
}

BaseBoard::BaseBoard() {
    UseAsOwnListener(this, this);
}

Dialog::Dialog(std::string name) : mName(std::move(name)) {
    UseAsOwnListener(this, this);
}

Dialog::~Dialog() {
    // The effect is stopped so it no longer acts on this dialog after it is destroyed.
    if (mEffect)
        mEffect->StopEffect();
}

TWResultEnum Dialog::Close() {
    // A dialog that was never added to a manager cannot close and reports failure.
    if (!mManager)
        return TW_FAIL;
    // The removal is deferred, so the manager applies it in its next ApplyQueues.
    return mManager->RemoveFrame(this, mDeleteOnClose, true);
}

TWResultEnum Dialog::Close(bool deleteOnClose) {
    // The flag is stored before hiding because the effect's hide ends in Close(), which reads it.
    mDeleteOnClose = deleteOnClose;
    if (mEffect) {
        mEffect->StartHide(*this);
        return TW_OK;
    }
    return Close();
}

TWResultEnum Dialog::SetEffect(std::shared_ptr<DialogEffect> effect) {
    // The previous effect is stopped before it is replaced, so two effects never drive the dialog
    // at once.
    if (mEffect)
        mEffect->StopEffect();
    mEffect = std::move(effect);
    if (mEffect) {
        // The task is registered only when the dialog already has a manager; Push sets the manager
        // before notifying, so this holds on OnFrameAdded.
        if (base::Task* task = mEffect->AsTask(); task && mManager)
            mManager->AddTask(task);
        mEffect->StartShow(*this);
        return TW_OK;
    }
    // Without an effect, the dialog counts as shown immediately.
    return OnDialogShown();
}

TWResultEnum Dialog::OnFrameAdded(Widget* widget) {
    // Only the notification about the dialog itself picks an effect; notifications about other
    // widgets are ignored.
    if (widget != this)
        return TW_OK;
    std::shared_ptr<DialogEffect> effect;
    // An effect that cannot be made (its animation missing or damaged) must not keep the dialog from the
    // player: it shows at once, without it.
    if (!mName.empty() && FindEffect(effect) != TW_OK) {
        TW_LOG_ERROR(u"The dialog \"%s\" shows without its effect, which cannot be made\n",
                     base::FromUtf8(mName));
        // Anything FindEffect put into effect before failing is discarded.
        effect.reset();
    }
    return SetEffect(std::move(effect));
}

TWResultEnum Dialog::FindEffect(std::shared_ptr<DialogEffect>& out) {
    // The base looks up the effect by the dialog's name; derived dialogs may override this.
    return DialogEffectsManager::Instance().CreateDialogEffect(*this, out);
}

TWResultEnum Dialog::OnDetached(Widget* widget) {
    // Only the dialog's own detachment stops the effect; its children detaching do not.
    if (widget == this && mEffect)
        mEffect->StopEffect();
    return TW_OK;
}

}  // namespace widget
