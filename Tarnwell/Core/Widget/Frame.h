#pragma once

#include <memory>
#include <string>

#include "Tarnwell/Core/Widget/Widget.h"
#include "Tarnwell/Core/Widget/WidgetHitTestListener.h"

namespace base {
class Task;
}

namespace widget {

// A top-level widget: a screen, a window or a dialog, with an owned RectHitLayer as the root of its tree.
class Frame : public Widget {
    TW_WIDGET_TYPE(Widget)
public:
    Frame();
    ~Frame() override;

    virtual TWResultEnum Activate();
    virtual TWResultEnum Deactivate();
    // The frame's own set-up, run once when it becomes the application's root frame (after it got the
    // root rectangle, before it joins the stack). A failure keeps it out of the stack. Base: nothing.
    virtual TWResultEnum InitFrame() { return TW_OK; }

    layer::RectHitLayer* GetRootLayer() const { return mRoot.get(); }
    FrameManager* GetManager() const { return mManager; }
    bool IsActive() const { return mActive; }
    Widget* GetHoveredWidget() const { return mHoveredWidget; }
    Widget* GetFocusedWidget() const { return mFocusedWidget; }
    void SetFocusedWidget(Widget* widget) { mFocusedWidget = widget ? widget : this; }
    // Moves the hover to `widget` (or nowhere), notifying the chains that change.
    TWResultEnum SetHoveredWidget(Widget* widget);

protected:
    friend class FrameManager;
    friend class Widget;
    // Makes the root layer send its events to `listener` and its draw delegates to the frame's listener.
    void UseAsOwnListener(WidgetListener* listener, layer::HitTestListener* hitListener);

    std::unique_ptr<layer::RectHitLayer> mRoot;
    FrameManager* mManager = nullptr;
    bool mActive = false;
    Widget* mHoveredWidget = nullptr;
    Widget* mFocusedWidget = nullptr;
};

// A frame that is its own widget listener and hit-test listener; screens derive from it.
class BaseBoard : public Frame, public WidgetListener, public WidgetHitTestListener {
    TW_WIDGET_TYPE(Frame)
public:
    BaseBoard();
    Widget* GetListenerWidget() override { return this; }

    // Slots screens override.
    virtual TWResultEnum OnShown() { return TW_OK; }
    virtual std::string GetCommand() { return std::string(); }
    virtual std::string GetNextScreen() { return std::string(); }
    virtual TWResultEnum Reshow() { return OnShown(); }
    virtual bool IsBusy() { return false; }
    virtual TWResultEnum OnHidden() { return TW_OK; }
};

class Dialog;

// The show and hide animation of a dialog (the dialog effects supply the real ones).
class DialogEffect {
public:
    virtual ~DialogEffect() = default;
    // Starts showing; the effect tells the dialog when it is fully shown (Dialog::OnDialogShown).
    virtual void StartShow(Dialog& dialog) = 0;
    // Starts hiding; when done the effect closes the dialog (Dialog::Close).
    virtual void StartHide(Dialog& dialog) = 0;
    virtual void StopEffect() = 0;
    // The task that plays the effect, run by the frame manager while the dialog is in it; null for an
    // effect that needs no updates.
    virtual base::Task* AsTask() { return nullptr; }
};

// A frame with a name, an optional effect and a delete-on-close flag.
class Dialog : public Frame, public WidgetListener, public WidgetHitTestListener {
    TW_WIDGET_TYPE(Frame)
public:
    explicit Dialog(std::string name = std::string());
    ~Dialog() override;
    Widget* GetListenerWidget() override { return this; }

    // Builds the dialog's content (its creator calls it before adding the dialog). Base: nothing.
    virtual TWResultEnum BuildDialog() { return TW_OK; }
    // The dialog is fully shown. Base: nothing.
    virtual TWResultEnum OnDialogShown() { return TW_OK; }
    // Queues the removal with the delete-on-close flag.
    virtual TWResultEnum Close();
    // Stores the flag, then hides through the effect (which closes later) or closes at once.
    virtual TWResultEnum Close(bool deleteOnClose);
    // Stops the old effect; a new one joins the frame manager's tasks and starts its show animation, none
    // reports the dialog shown.
    virtual TWResultEnum SetEffect(std::shared_ptr<DialogEffect> effect);
    // The effect that belongs to this dialog's name, asked of the dialog effects manager: success with
    // none when the name has no effect, failure when the assigned effect cannot be made.
    virtual TWResultEnum FindEffect(std::shared_ptr<DialogEffect>& out);

    const std::string& GetName() const { return mName; }
    bool GetDeleteOnClose() const { return mDeleteOnClose; }
    void SetDeleteOnClose(bool on) { mDeleteOnClose = on; }
    DialogEffect* GetEffect() const { return mEffect.get(); }

    TWResultEnum OnFrameAdded(Widget* widget) override;
    TWResultEnum OnDetached(Widget* widget) override;

private:
    std::string mName;
    std::shared_ptr<DialogEffect> mEffect;
    bool mDeleteOnClose = false;
};

}  // namespace widget
