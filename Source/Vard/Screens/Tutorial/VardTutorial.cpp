/*
 * Runs the scripted tutorial. Parsed steps move from waiting to active to complete as named events
 * arrive, and their states live in the profile, which is reread on each event and on each call to
 * AwaitedEvents. Activating a step runs its commands against the host and shows its hints (layout
 * pictures, wrapped texts and a skip button) under the host's hint parent. Completing a step runs
 * its completion commands and clears the hints. Pausing hides the layers and remembers whether the
 * hints were active; skipping turns the tutorial off in the profile and lifts the host's blocks.
 * Because the layers are not hit-testable, the skip button gets input only through MouseDown,
 * MouseMove and Click.
 */
#include "Vard/Screens/Tutorial/VardTutorial.h"

#include <algorithm>
#include <string>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"
#include "Vard/Screens/Dialogs/GameDialogs.h"
#include "Vard/Screens/Tutorial/TutorialButton.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/ProfileData.h"

namespace {

// The step states as the profile stores them.
constexpr int kWaiting = 0;
constexpr int kActive = 1;
constexpr int kComplete = 2;

// A null layout is passed on after the log, so callers carry on without hints or without a skip
// picture.
std::unique_ptr<layer::ImageContainer> OpenLayoutLogged(const WString& path, const char16_t* what) {
    std::unique_ptr<layer::ImageContainer> layout = layer::OpenLayout(path);
    if (!layout)
        TW_LOG_ERROR(u"%s: the tutorial's layout is missing; %s\n", path, what);
    return layout;
}

// The step as it runs: the script's fields with the hint texts looked up. Text places that the layout does
// not have are logged; their texts are never shown.
std::unique_ptr<TutorialStep> MakeStep(const TutorialStepDef& def, layer::ImageContainer* layout) {
    auto step = std::make_unique<TutorialStep>();
    step->id = def.id;
    step->activateEvent = def.activate;
    step->completeEvent = def.complete;
    step->level = def.level;
    step->episode = def.episode;
    step->shop = def.shop;
    step->activationCommands = def.commands;
    step->completionCommands = def.completion;
    step->showFolder = def.showFolder;
    // Texts are looked up for every place, including places the checks below then log as unusable;
    // with no layout, nothing is checked.
    for (const auto& [place, key] : def.texts)
        step->hintTexts[place] = LocalStrings::Instance().GetString(key);
    if (!layout)
        return step;
    std::vector<WString> entries;
    layout->ListEntries(def.showFolder, true, entries, false);
    if (entries.empty())
        TW_LOG_ERROR(u"Tutorial step %d: the layout '%s' has nothing under '%s'; the step shows no hint\n",
                     def.id, layout->GetContainerPath(), def.showFolder);
    for (const auto& [place, key] : def.texts) {
        const render::ImageInfo* entry = layout->FindEntry(place);
        // A place counts only if the layout has it and it is listed under the step's folder; a
        // place that exists elsewhere in the layout is still logged.
        if (!entry || std::find(entries.begin(), entries.end(), place) == entries.end())
            TW_LOG_ERROR(
                u"Tutorial step %d: the text place '%s' is not in the folder '%s'; its text is not shown\n",
                def.id, place, def.showFolder);
        else if (layer::HasPicture(*layout, *entry))
            TW_LOG_ERROR(u"Tutorial step %d: '%s' is a picture, not a text place; its text is not shown\n",
                         def.id, place);
    }
    return step;
}

}  // namespace

// An empty script is logged and Build still runs, so the layers and skip button exist even when
// there are no steps.
VardTutorial::VardTutorial(TutorialHost& host, ProfileData& profile) : mHost(host), mProfile(profile) {
    const std::string script = file::ReadTextFile(TutorialScript::kFilePath);
    if (script.empty())
        TW_LOG_ERROR(u"%s: the tutorial script is missing; the game runs without a tutorial\n",
                     TutorialScript::kFilePath);
    Build(script, OpenLayoutLogged(TutorialScript::kLayoutPath, u"its hints show nothing"));
}

// Takes the script and layout directly, with no file reads.
VardTutorial::VardTutorial(TutorialHost& host, ProfileData& profile, std::string_view script,
                           std::unique_ptr<layer::ImageContainer> layout)
    : mHost(host), mProfile(profile) {
    Build(script, std::move(layout));
}

// Detaches the hint layers from the host's parent before the members holding them are destroyed.
VardTutorial::~VardTutorial() {
    ClearHints();
}

// The order matters: the layout is set before MakeStep reads it, and the steps exist before
// ResetUnfinishedSteps looks them up with FindStep. The skip button is built last, and ShowHints
// and SetLayersVisible dereference it.
void VardTutorial::Build(std::string_view script, std::unique_ptr<layer::ImageContainer> layout) {
    mLayout = std::move(layout);
    mAvailable = mProfile.TutorialAvailable();
    mFont = LoadScreenFont(mHost.Renderer(), kHintFont);
    TutorialScript parsed;
    // The parse error is logged only for a non-empty script; an empty script has already been
    // reported by the file-reading constructor.
    if (!ParseTutorialScript(script, parsed) && !script.empty())
        TW_LOG_ERROR(u"%s is no tutorial document; the game runs without a tutorial\n",
                     TutorialScript::kFilePath);
    // Problems are logged even when parsing succeeded.
    for (const std::string& problem : parsed.problems)
        TW_LOG_ERROR(u"%s: %s\n", TutorialScript::kFilePath, base::FromUtf8(problem));
    for (const TutorialStepDef& def : parsed.steps) {
        mSteps.push_back(MakeStep(def, mLayout.get()));
        mSteps.back()->state = mProfile.TutorialStepState(def.id);
    }
    ResetUnfinishedSteps();
    BuildSkipButton();
}

void VardTutorial::BuildSkipButton() {
    // If the layout is missing, both frames stay default, and the button is made anyway, centred
    // at (0, 0).
    VardFrameEntry over, normal;
    if (std::unique_ptr<layer::ImageContainer> skip =
            OpenLayoutLogged(TutorialScript::kSkipLayoutPath, u"the skip button is empty")) {
        // If the over picture fails, the normal one is not loaded at all.
        if (!over.Load(*skip, TutorialScript::kSkipOver, mHost.Renderer(), true) ||
            !normal.Load(*skip, TutorialScript::kSkipNormal, mHost.Renderer(), true))
            TW_LOG_ERROR(u"%s: the skip button's pictures '%s' and '%s' are missing\n",
                         TutorialScript::kSkipLayoutPath, TutorialScript::kSkipOver,
                         TutorialScript::kSkipNormal);
    }
    mSkipButton = std::make_unique<TutorialButton>(
        mHost.Renderer(), over, normal, LocalStrings::Instance().GetString("tutorial_skip_label"), [this] {
            // Deactivating first stops the button reacting while the question is open.
            SetHintsActive(false);
            mHost.OpenSkipDialog();
        });
    mSkipButton->SetPosition(over.CentreX(), over.CentreY());
    // The hints take no pointer events from the layer tree: the game window below them keeps every one, and
    // the skip button is asked by the tutorial's own input.
    mImageContainer.SetHitTestable(false);
    mTextContainer.SetHitTestable(false);
    mSkipButton->SetHitTestable(false);
}

// A linear search; with duplicate ids the first step wins, and an unknown id gives null.
TutorialStep* VardTutorial::FindStep(int id) {
    for (auto& step : mSteps)
        if (step->id == id)
            return step.get();
    return nullptr;
}

// Empty while the tutorial is unavailable; otherwise holds the complete event of each active step
// whose condition holds, repeated if several steps share one.
std::vector<WString> VardTutorial::AwaitedEvents() {
    std::vector<WString> events;
    if (!mAvailable)
        return events;
    // The profile holds the truth: a "completeStep" command changes it without an event.
    for (const auto& step : mSteps)
        if (mProfile.TutorialStepState(step->id) == kActive && ConditionHolds(*step))
            events.push_back(step->completeEvent);
    return events;
}

// shop -1 makes a step apply anywhere; otherwise the host's level must match. For example, episode
// 1 with level 2 applies only while episode 1, level 2 is played.
bool VardTutorial::ConditionHolds(const TutorialStep& step) const {
    return step.shop == -1 ||
           (mHost.TutorialEpisode() == step.episode && mHost.TutorialLevel() == step.level);
}

// Steps are handled in script order within a single pass. Because of the else-if, a step activated
// here cannot complete on the same event, but a later step's completion clears hints that an
// earlier step showed in this pass. A completeStep command written to the profile is seen when the
// loop reaches that step, because each state is reread.
void VardTutorial::SendEvent(const WString& name) {
    if (!mAvailable)
        return;
    for (auto& owned : mSteps) {
        TutorialStep& step = *owned;
        step.state = mProfile.TutorialStepState(step.id);
        if (step.state == kWaiting && name == step.activateEvent && ConditionHolds(step)) {
            step.state = kActive;
            mProfile.SetTutorialStepState(step.id, kActive);
            RunCommands(step.activationCommands);
            ShowHints(step);
        } else if (step.state == kActive && name == step.completeEvent && ConditionHolds(step)) {
            step.state = kComplete;
            mProfile.SetTutorialStepState(step.id, kComplete);
            RunCommands(step.completionCommands);
            ClearHints();
        }
    }
}

// Unknown command names are ignored.
void VardTutorial::RunCommands(const std::vector<TutorialCommand>& commands) {
    for (const TutorialCommand& command : commands) {
        const int v = command.value;
        switch (TutorialCommandKindOf(command.name)) {
            // Value 0 sets speed 1 and value 1 sets speed 0; any other value leaves the speed as
            // it is but still refreshes the buttons.
            case TutorialCommandKind::kPause:
                if (v == 0)
                    mHost.SetBattleSpeed(1.0f);
                else if (v == 1)
                    mHost.SetBattleSpeed(0.0f);
                mHost.UpdateSpeedButtons();
                break;
            case TutorialCommandKind::kDropChanceOverride:
                // Kept in the profile; SkipTutorial sets it back to 0.
                mProfile.SetTutorialParameter(u"dropChanceOverride", v);
                break;
            case TutorialCommandKind::kBlockShop:
                mHost.SetShopBlock(v);
                break;
            case TutorialCommandKind::kBlockUI:
                mHost.SetUIBlock(v);
                break;
            case TutorialCommandKind::kAddGems:
                mHost.AddGems(v);
                break;
            case TutorialCommandKind::kAddMoney:
                mHost.AddMoney(v);
                break;
            case TutorialCommandKind::kSpot:
                mHost.SetTutorialSpot(v);
                break;
            case TutorialCommandKind::kResetSpell:
                mHost.ResetSpellCooldowns();
                break;
            case TutorialCommandKind::kCompleteStep:
                // Only the profile changes here; the step's cached state catches up at the next
                // SendEvent or ReloadState.
                mProfile.SetTutorialStepState(v, kComplete);
                break;
            case TutorialCommandKind::kUnknown:
                break;
        }
    }
}

// Steps are reset in the profile even when the script has no step with that id. For example, if
// step 4 is not complete, steps 4 and 3 both wait again.
void VardTutorial::ResetUnfinishedSteps() {
    // When the step on the left is not complete, the steps on the right wait for their events again.
    static const struct {
        int unfinished;
        std::vector<int> reset;
    } kRows[] = {
        {1, {0, 1}}, {2, {2}}, {4, {4, 3}}, {51, {5, 51}}, {6, {6}}, {7, {7}}, {8, {8}},
    };
    for (const auto& row : kRows) {
        if (mProfile.TutorialStepState(row.unfinished) == kComplete)
            continue;
        for (int id : row.reset) {
            // A bought build spot stays bought: its lesson does not come back with the next one.
            if (row.unfinished == 51 && id == 5 && mProfile.TutorialStepState(5) == kComplete)
                continue;
            mProfile.SetTutorialStepState(id, kWaiting);
            if (TutorialStep* step = FindStep(id))
                step->state = kWaiting;
        }
    }
    // Whatever the table did, the shop block, the UI block and the tutorial spot go back to none.
    mHost.SetShopBlock(0);
    mHost.SetUIBlock(0);
    mHost.SetTutorialSpot(-1);
    // A hint whose step waits again would point at something that no longer completes it.
    if (mShownStep && mProfile.TutorialStepState(mShownStep->id) != kActive)
        ClearHints();
}

// The containers join the parent as its last children, above the screens. Without a parent they
// are filled but not attached. mLayout is set whenever entries is non-empty, so the loop can use
// it.
void VardTutorial::ShowHints(TutorialStep& step) {
    ClearHints();
    mHost.ResetBattleView();
    if (layer::Layer* parent = mHost.HintParent()) {
        parent->AddChild(&mImageContainer);
        parent->AddChild(&mTextContainer);
        parent->AddChild(mSkipButton.get());
    }
    std::vector<WString> entries;
    if (mLayout)
        mLayout->ListEntries(step.showFolder, true, entries, false);
    mPaused = false;
    SetLayersVisible(true);
    mHintsActive = true;
    mShownStep = &step;
    render::Render* renderer = mHost.Renderer();
    for (const WString& name : entries) {
        const render::ImageInfo* entry = mLayout->FindEntry(name);
        if (!entry)
            continue;
        const render::ImageRect& rect = entry->rect;
        if (layer::HasPicture(*mLayout, *entry)) {
            auto image = std::make_unique<layer::ImageLayer>();
            std::unique_ptr<render::Image> picture;
            // A failed picture still leaves a positioned, empty image layer.
            if (renderer && renderer->CreateImage(name, mLayout.get(), picture) == TW_OK && picture)
                image->SetImage(std::move(picture));
            image->SetPosition(rect.x, rect.y);
            mImageContainer.AddChild(image.get());
            mImageHints.push_back(std::move(image));
            continue;
        }
        auto text = std::make_unique<layer::TextLayer>();
        text->SetFont(mFont);
        const auto found = step.hintTexts.find(name);
        // A text place with no text in the step gets an empty string.
        text->SetText(found == step.hintTexts.end() ? WString() : found->second);
        render::TextSettings settings;
        settings.alignment = 2;
        text->SetSettings(settings);
        // Wrapped within its place, and smaller where its lines would not fit the place's height.
        game_dialogs::WrapInto(*text, rect.width, rect.height);
        text->SetBoxAlignment(2, 2);
        // Centred in its place: a rectangle at x 100, y 40, width 200, height 60 puts the text at
        // (200, 70).
        text->SetPosition(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
        mTextContainer.AddChild(text.get());
        mTextHints.push_back(std::move(text));
    }
}

// Also detaches the three layers from whatever parent they have, so the next ShowHints can attach
// them again.
void VardTutorial::ClearHints() {
    for (auto& image : mImageHints)
        mImageContainer.RemoveChild(image.get());
    for (auto& text : mTextHints)
        mTextContainer.RemoveChild(text.get());
    mImageHints.clear();
    mTextHints.clear();
    for (layer::Layer* layer :
         {static_cast<layer::Layer*>(&mImageContainer), static_cast<layer::Layer*>(&mTextContainer),
          static_cast<layer::Layer*>(mSkipButton.get())}) {
        if (layer && layer->GetParent())
            layer->GetParent()->RemoveChild(layer);
    }
    mHintsActive = false;
    mActiveBeforePause = false;
    mShownStep = nullptr;
}

// Turns the tutorial off both here and in the profile, so a later ReloadState keeps it off.
void VardTutorial::SkipTutorial() {
    mAvailable = false;
    ClearHints();
    mProfile.SetTutorialParameter(u"dropChanceOverride", 0);
    mHost.SetShopBlock(0);
    mHost.SetUIBlock(0);
    mHost.SetTutorialSpot(-1);
    mProfile.SetTutorialAvailable(false);
}

void VardTutorial::SetLayersVisible(bool visible) {
    mImageContainer.SetVisible(visible);
    mTextContainer.SetVisible(visible);
    mSkipButton->SetVisible(visible);
}

// A second pause returns early, so mActiveBeforePause is not overwritten with false.
void VardTutorial::PauseHints() {
    if (mPaused)
        return;
    mPaused = true;
    mActiveBeforePause = mHintsActive;
    mHintsActive = false;
    SetLayersVisible(false);
}

void VardTutorial::ResumeHints() {
    if (!mPaused)
        return;
    mPaused = false;
    mHintsActive = mActiveBeforePause;
    SetLayersVisible(true);
}

// Rereads availability and every step's state, for example after the profile changes.
void VardTutorial::ReloadState() {
    mAvailable = mProfile.TutorialAvailable();
    for (auto& step : mSteps)
        step->state = mProfile.TutorialStepState(step->id);
    // Hints of the previous profile's step go unless this profile has that step running too.
    if (mShownStep && (!mAvailable || mShownStep->state != kActive))
        ClearHints();
}

// Hints cannot become active while no step is shown or while they are paused.
void VardTutorial::SetHintsActive(bool active) {
    mHintsActive = active && mShownStep != nullptr && !mPaused;
}

bool VardTutorial::OnSkipButton(int x, int y) const {
    return mHintsActive && mAvailable && mSkipButton->Inside(static_cast<float>(x), static_cast<float>(y));
}

// The hover is updated first; true means the press falls on the skip button and belongs to the
// tutorial.
bool VardTutorial::MouseDown(int x, int y) {
    MouseMove(x, y);
    return OnSkipButton(x, y);
}

void VardTutorial::MouseMove(int x, int y) {
    if (mHintsActive && mAvailable)
        mSkipButton->MouseMove(static_cast<float>(x), static_cast<float>(y));
}

// TutorialButton::Click checks Inside itself as well, so the callback runs only for points inside
// its first picture.
bool VardTutorial::Click(int x, int y) {
    if (!OnSkipButton(x, y))
        return false;
    mSkipButton->Click(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// The hover scale changes only while hints are active.
void VardTutorial::Update(float t) {
    if (mHintsActive && mAvailable)
        mSkipButton->Update(t);
}
