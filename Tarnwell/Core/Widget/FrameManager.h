#pragma once

#include <memory>
#include <vector>

#include "Tarnwell/Core/Base/DeferredDelete.h"
#include "Tarnwell/Core/Base/MaybeOwned.h"
#include "Tarnwell/Core/Base/Task.h"
#include "Tarnwell/Core/Widget/Frame.h"

namespace widget {

// Frame stack kinds.
enum FrameKind : int { kFrameNormal = 0, kFrameOnTop = 1, kFrameModal = 2 };

// The stack of frames: draws them bottom to top, offers mouse input top to bottom, tracks the active and
// hovered frames and the mouse capture, and applies additions, removals and deletions between updates so
// that handlers may close frames while events are being delivered.
class FrameManager : public base::Task, public base::DeferredDeleteManager {
public:
    FrameManager();
    ~FrameManager() override;

    [[nodiscard]] TWResultEnum AddFrame(Frame* frame, bool onTop, bool activate, bool deferred);
    TWResultEnum AddModalDialog(Dialog* dialog, bool deferred);
    // Removes a frame; `deleteIt` hands it to the deferred deletion. A frame not in the stack fails after
    // the hover is refreshed.
    TWResultEnum RemoveFrame(Frame* frame, bool deleteIt, bool deferred);
    // Drops every reference to a frame that is being destroyed, without calling its listeners: the
    // derived parts of the frame and its widgets are already gone.
    void ForgetFrame(Frame* frame);

    // Updates every frame and widget, then applies the queues and the deferred deletions.
    TWResultEnum OnUpdate(float dt) override;
    // Draws every frame's tree from the bottom of the stack, then the cursor frame.
    TWResultEnum Draw(render::Graphics& graphics);

    // Mouse input in virtual coordinates.
    TWResultEnum OnMouseDown(float x, float y, int button);
    TWResultEnum OnMouseUp(float x, float y, int button);
    TWResultEnum OnMouseThird(float x, float y, int button);
    TWResultEnum OnMouseMove(float x, float y);
    TWResultEnum OnMouseDrag(float x, float y);
    TWResultEnum OnMouseWheel(float x, float y, int16_t delta);
    // Keys go to the focused widget of the active frame.
    TWResultEnum OnKeyDown(int key);
    TWResultEnum OnKeyUp(int key);
    TWResultEnum OnChar(int character);

    // Repeats the mouse-move hit test at the cursor (after a capture ends or a frame goes).
    TWResultEnum RepeatMoveHitTest();

    void SetActiveFrame(Frame* frame);
    Frame* GetActiveFrame() const { return mActive; }
    Frame* GetHoveredFrame() const { return mHovered; }
    void SetHoveredFrame(Frame* frame) { mHovered = frame; }
    void SetCapture(const CaptureRecord& record);
    void ReleaseCapture();
    const CaptureRecord& GetCapture() const { return mCapture; }
    float CursorX() const { return mCursorX; }
    float CursorY() const { return mCursorY; }
    // A frame drawn last and moved with the mouse.
    void SetCursorFrame(base::MaybeOwned<Frame> frame);

    struct Entry {
        Frame* frame;
        int kind;
    };
    const std::vector<Entry>& Stack() const { return mStack; }
    bool Contains(const Frame* frame) const;

private:
    struct Addition {
        Frame* frame;
        int kind;
        bool activate;
    };
    struct Removal {
        Frame* frame;
        bool deleteIt;
    };
    TWResultEnum Push(Frame* frame, int kind, bool activate);
    TWResultEnum Offer(const layer::MouseEventRecord& event, float x, float y);
    TWResultEnum ToCapture(const layer::MouseEventRecord& event, float x, float y);
    TWResultEnum UpdateWidget(Widget* widget, float dt);
    TWResultEnum ApplyQueues();
    // Drops a queued removal of the frame; true when there was one.
    bool TakePendingRemoval(Frame* frame);
    void MoveCursor(float x, float y);

    std::vector<Entry> mStack;
    Frame* mActive = nullptr;
    Frame* mHovered = nullptr;
    std::vector<Addition> mAdditions[2];
    int mAdditionQueue = 0;
    std::vector<Removal> mRemovals[2];
    int mRemovalQueue = 0;
    CaptureRecord mCapture;
    float mCursorX = 0, mCursorY = 0;
    base::MaybeOwned<Frame> mCursorFrame;
};

}  // namespace widget
