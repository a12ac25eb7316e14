#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Layer/ImageLayer.h"
#include "Tarnwell/Core/Layer/TextLayer.h"
#include "Vard/Data/TutorialScript.h"
#include "Vard/Screens/Kit/HUDWindow.h"
#include "Vard/Screens/Tutorial/TutorialHost.h"

class ProfileData;
class TutorialButton;

// One step of the script as it runs: waits for its activate event (state 0), then for its complete event
// (state 1), then is complete (state 2). Any other state makes it inert.
struct TutorialStep {
    int id = 0;
    int state = 0;
    WString activateEvent;
    WString completeEvent;
    int level = 0;
    int episode = 0;
    int shop = 0;  // -1: not bound to a level
    std::vector<TutorialCommand> activationCommands;
    std::vector<TutorialCommand> completionCommands;
    WString showFolder;
    // Text place -> the localised text.
    std::map<WString, WString> hintTexts;
};

// The tutorial: a script of steps that wait for the game's events, run commands that script or restrict the
// battle, and show hints (pictures and texts from the tutorial layout) above every screen, with a button
// that offers to skip the whole tutorial. The profile holds every step's state.
class VardTutorial {
public:
    static constexpr char16_t kHintFont[] = u"vard/data/fonts/main_32_1";

    // Reads the script and the layouts of the data root. A missing or broken script gives no steps.
    VardTutorial(TutorialHost& host, ProfileData& profile);
    // The same with a script text and a tutorial layout of the caller's (null: none).
    VardTutorial(TutorialHost& host, ProfileData& profile, std::string_view script,
                 std::unique_ptr<layer::ImageContainer> layout);
    ~VardTutorial();
    VardTutorial(const VardTutorial&) = delete;
    VardTutorial& operator=(const VardTutorial&) = delete;

    // A game event: each step, in file order, moves by at most one state.
    void SendEvent(const WString& name);
    // At a level start: steps of an unfinished lesson wait again, the HUD and the build spots are free.
    void ResetUnfinishedSteps();
    void ShowHints(TutorialStep& step);
    void ClearHints();
    // The player gave up the tutorial: for this profile it is over.
    void SkipTutorial();
    // The in-game menu hides the hints and the skip button; resuming brings them back as they were.
    // Pausing twice keeps what the first pause saw; resuming without a pause does nothing.
    void PauseHints();
    void ResumeHints();
    // Another profile, or the profile was reset: availability and states are read again.
    void ReloadState();
    // The skip question: inactive while it is asked, active again when it is declined (only while hints
    // are shown).
    void SetHintsActive(bool active);

    // Input, before the screens take it; the skip button's hover, click and animation, only while hints are
    // active and the tutorial is available. A press or click on the skip button is the tutorial's alone:
    // MouseDown and Click answer true for it, and the screens under the button do not get it.
    bool MouseDown(int x, int y);
    void MouseMove(int x, int y);
    bool Click(int x, int y);
    void Update(float t);

    // What the tutorial waits for now: the complete events of the active steps of the level being played,
    // in file order (none while the tutorial is off).
    std::vector<WString> AwaitedEvents();

    bool Available() const { return mAvailable; }
    bool HintsActive() const { return mHintsActive; }
    bool HintsShown() const { return mShownStep != nullptr; }
    bool Paused() const { return mPaused; }
    const std::vector<std::unique_ptr<TutorialStep>>& Steps() const { return mSteps; }
    TutorialStep* FindStep(int id);
    const std::vector<std::unique_ptr<layer::ImageLayer>>& ImageHints() const { return mImageHints; }
    const std::vector<std::unique_ptr<layer::TextLayer>>& TextHints() const { return mTextHints; }
    const layer::Layer& ImageContainer() const { return mImageContainer; }
    const layer::Layer& TextContainer() const { return mTextContainer; }
    TutorialButton& SkipButton() { return *mSkipButton; }
    TutorialHost& Host() { return mHost; }

private:
    void Build(std::string_view script, std::unique_ptr<layer::ImageContainer> layout);
    void BuildSkipButton();
    bool ConditionHolds(const TutorialStep& step) const;
    void RunCommands(const std::vector<TutorialCommand>& commands);
    void SetLayersVisible(bool visible);
    // The skip button reacts and the point lies on it.
    bool OnSkipButton(int x, int y) const;

    TutorialHost& mHost;
    ProfileData& mProfile;
    std::vector<std::unique_ptr<TutorialStep>> mSteps;
    bool mActiveBeforePause = false;
    bool mAvailable = false;
    bool mHintsActive = false;
    bool mPaused = false;
    TutorialStep* mShownStep = nullptr;  // whose hints are up
    std::unique_ptr<layer::ImageContainer> mLayout;
    FontHandle mFont;
    std::vector<std::unique_ptr<layer::ImageLayer>> mImageHints;
    std::vector<std::unique_ptr<layer::TextLayer>> mTextHints;
    layer::Layer mImageContainer;
    layer::Layer mTextContainer;
    std::unique_ptr<TutorialButton> mSkipButton;
};
