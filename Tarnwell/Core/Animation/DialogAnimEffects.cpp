/*
 * Loads a dialog's show and hide animations from an XML effect element and plays them on the
 * dialog's layer as a frame-manager task. DialogAnimEffectsData reads the two names and may load
 * the handles up front; CreateEffect makes one DialogAnimEffects per dialog, and InitEffect gives
 * it the handles. StartShow or StartHide builds a LayerAnim on the chosen animation's track.
 * OnUpdate then advances it each frame until the end time, and at that point tells the dialog it
 * is shown or closes it.
 */
#include "Tarnwell/Core/Animation/DialogAnimEffects.h"

#include <tinyxml2.h>

#include "Tarnwell/Core/Base/Log.h"

namespace animation {

namespace {

// Loads with the renderer held by the dialog effects manager singleton.
resource::ResourceHandle<AnimData> Fetch(const WString& name) {
    return LoadAnimData(name, widget::DialogEffectsManager::Instance().GetRender());
}

}  // namespace

// ---- DialogAnimEffectsData
// ----------------------------------------------------------------------------------

TWResultEnum DialogAnimEffectsData::LoadData(const tinyxml2::XMLElement& element) {
    const char* show = element.Attribute("show_anim_data");
    const char* hide = element.Attribute("hide_anim_data");
    if (!show || !hide) {
        TW_LOG_ERROR(u"DialogEffects: the effect \"%s\" needs show_anim_data and hide_anim_data\n",
                     element.Attribute("name"));
        return TW_FAIL;
    }
    mShowName = base::FromUtf8(show);
    mHideName = base::FromUtf8(hide);
    // Only the attribute's presence counts, so an empty value still preloads.
    mPreload = element.Attribute("preload") != nullptr;
    if (!mPreload)
        return TW_OK;
    mShow = Fetch(mShowName);
    mHide = Fetch(mHideName);
    // Without preload a missing file shows up only later, when InitEffect loads it for an effect.
    return mShow && mHide ? TW_OK : TW_FAIL;
}

TWResultEnum DialogAnimEffectsData::CreateEffect(widget::Dialog& dialog,
                                                 std::shared_ptr<widget::DialogEffect>& out) {
    auto effect = std::make_shared<DialogAnimEffects>();
    const TWResultEnum r = effect->InitEffect(dialog, *this);
    if (r != TW_OK)
        return r;
    // out is left untouched when initialisation fails.
    out = std::move(effect);
    return TW_OK;
}

// ---- DialogAnimEffects
// --------------------------------------------------------------------------------------

// Run by the frame manager's task list but owned by its dialog: finishing only takes it off the list.
DialogAnimEffects::DialogAnimEffects() : base::Task({.blocking = true}) {}

DialogAnimEffects::~DialogAnimEffects() = default;

TWResultEnum DialogAnimEffects::InitEffect(widget::Dialog& dialog, const DialogAnimEffectsData& data) {
    mDialog = &dialog;
    if (data.Preload()) {
        // Preloaded handles are shared with the data, so every dialog made from it plays the same
        // loaded animations.
        mShow = data.Show();
        mHide = data.Hide();
    } else {
        mShow = Fetch(data.ShowName());
        mHide = Fetch(data.HideName());
    }
    if (!mShow || !mHide)
        return TW_FAIL;
    // Both handles are non-null here, so Get() can be dereferenced.
    for (const AnimData* anim : {mShow.Get(), mHide.Get()})
        if (anim->Tracks().size() != 1) {
            TW_LOG_ERROR(u"%s: a dialog animation needs exactly one track, not %d\n", anim->GetName(),
                         static_cast<uint32_t>(anim->Tracks().size()));
            return TW_FAIL;
        }
    return TW_OK;
}

TWResultEnum DialogAnimEffects::Start(const resource::ResourceHandle<AnimData>& anim, int state) {
    if (!mDialog || !mDialog->GetLayer() || !anim || anim->Tracks().empty())
        return TW_FAIL;
    // The LayerAnim keeps references to the layer and to the first track; the track lives in the
    // AnimData that this effect's handle keeps loaded.
    mAnim = std::make_unique<LayerAnim>(*mDialog->GetLayer(), anim->Tracks().front());
    mTime = anim->StartTime();
    mEndTime = anim->EndTime();
    // The start pose is applied at once, before the first OnUpdate.
    mAnim->ApplyAt(mTime);
    mState = state;
    return TW_OK;
}

TWResultEnum DialogAnimEffects::StartShow() {
    return Start(mShow, kShowing);
}

TWResultEnum DialogAnimEffects::StartHide() {
    // Only a show in progress defers the hide; from idle or shown the hide starts right away.
    if (mState == kShowing) {
        mHideRequested = true;
        return TW_OK;
    }
    // A second close while the hide plays (or after it) must not start it over.
    if (mState == kHiding || mState == kHidden)
        return TW_OK;
    return Start(mHide, kHiding);
}

void DialogAnimEffects::StartShow(widget::Dialog& dialog) {
    if (!mDialog)
        mDialog = &dialog;
    if (StartShow() != TW_OK) {
        // Marking the effect shown lets a later StartHide play the hide or close normally.
        mState = kShown;
        dialog.OnDialogShown();
    }
}

void DialogAnimEffects::StartHide(widget::Dialog& dialog) {
    if (!mDialog)
        mDialog = &dialog;
    if (StartHide() != TW_OK) {
        mState = kHidden;
        base::Task::Stop();
        dialog.Close();
    }
}

void DialogAnimEffects::StopEffect() {
    base::Task::Stop();
    mAnim.reset();
    mDialog = nullptr;
}

TWResultEnum DialogAnimEffects::OnUpdate(float dt) {
    if ((mState != kShowing && mState != kHiding) || !mAnim)
        return TW_OK;
    // A negative dt counts as zero, so time never runs backwards. Time is clamped so the last pose
    // is exactly the end pose: time 0.9, end 1.0 and dt 0.2 give 1.1, which is clamped to 1.0 and
    // ends the animation.
    mTime += std::max(dt, 0.0f);
    const bool ended = mTime >= mEndTime;
    if (ended)
        mTime = mEndTime;
    mAnim->ApplyAt(mTime);
    if (!ended)
        return TW_OK;
    // The LayerAnim is dropped before the dialog is called, so a finished effect holds no track
    // reference.
    mAnim.reset();
    widget::Dialog* dialog = mDialog;
    if (mState == kShowing) {
        mState = kShown;
        const TWResultEnum r = dialog ? dialog->OnDialogShown() : TW_OK;
        if (r != TW_OK)
            return r;
        // The state is now kShown, so this StartHide plays the hide instead of deferring it again.
        if (mHideRequested) {
            mHideRequested = false;
            return StartHide();
        }
        return TW_OK;
    }
    // The task leaves the list before Close, and Close's result becomes the update's result.
    mState = kHidden;
    base::Task::Stop();
    return dialog ? dialog->Close() : TW_OK;
}

}  // namespace animation
