#pragma once

#include <memory>

#include "Tarnwell/Core/Animation/AnimData.h"
#include "Tarnwell/Core/Animation/LayerAnim.h"
#include "Tarnwell/Core/Base/Task.h"
#include "Tarnwell/Core/Widget/DialogEffects.h"
#include "Tarnwell/Core/Widget/Frame.h"

namespace animation {

// The data of an animated dialog effect, read from an "Anim" element under "Data":
//
//     <Anim name="pop" show_anim_data="vard/anim/pop_show.anm" hide_anim_data="vard/anim/pop_hide.anm"
//           preload=""/>
//
// The two animation names are resource paths (UTF-8, extension included). With "preload" present (its
// value does not matter) both are loaded at once and kept; otherwise every effect loads them when it is
// made.
class DialogAnimEffectsData : public widget::DialogEffectsData {
public:
    TWResultEnum LoadData(const tinyxml2::XMLElement& element) override;
    // A new DialogAnimEffects for the dialog, initialised with this data.
    TWResultEnum CreateEffect(widget::Dialog& dialog, std::shared_ptr<widget::DialogEffect>& out) override;

    const WString& ShowName() const { return mShowName; }
    const WString& HideName() const { return mHideName; }
    bool Preload() const { return mPreload; }
    const resource::ResourceHandle<AnimData>& Show() const { return mShow; }
    const resource::ResourceHandle<AnimData>& Hide() const { return mHide; }

private:
    WString mShowName, mHideName;
    resource::ResourceHandle<AnimData> mShow, mHide;
    bool mPreload = false;
};

// Shows and hides a dialog by playing the single track of a "show" and a "hide" animation on the dialog's
// layer. It is a task of the frame manager while it plays; the dialog owns it.
//
// States: idle -> StartShow -> showing -> (end: the dialog is told it is shown) -> shown -> StartHide ->
// hiding -> (end: the dialog is closed) -> hidden. A hide asked for while showing waits for the show to end.
class DialogAnimEffects : public base::Task, public widget::DialogEffect {
public:
    enum State : int { kIdle = 0, kShowing = 1, kShown = 2, kHiding = 3, kHidden = 4 };

    DialogAnimEffects();
    ~DialogAnimEffects() override;

    // Keeps the dialog and the two animations: the data's preloaded ones, or loaded now. Each animation
    // must have exactly one track.
    [[nodiscard]] TWResultEnum InitEffect(widget::Dialog& dialog, const DialogAnimEffectsData& data);

    TWResultEnum StartShow();
    // While showing only remembers the request; while hiding or hidden does nothing more.
    TWResultEnum StartHide();

    // widget::DialogEffect: an effect that cannot play shows the dialog or closes it at once.
    void StartShow(widget::Dialog& dialog) override;
    void StartHide(widget::Dialog& dialog) override;
    // Stops the task and forgets the dialog.
    void StopEffect() override;
    base::Task* AsTask() override { return this; }

    TWResultEnum OnUpdate(float dt) override;

    int GetState() const { return mState; }
    float CurrentTime() const { return mTime; }
    bool HideRequested() const { return mHideRequested; }

private:
    TWResultEnum Start(const resource::ResourceHandle<AnimData>& anim, int state);

    widget::Dialog* mDialog = nullptr;
    resource::ResourceHandle<AnimData> mShow, mHide;
    int mState = kIdle;
    std::unique_ptr<LayerAnim> mAnim;
    float mTime = 0;
    float mEndTime = 0;
    bool mHideRequested = false;
};

}  // namespace animation
