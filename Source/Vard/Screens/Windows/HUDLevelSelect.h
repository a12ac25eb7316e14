#pragma once

#include <memory>
#include <vector>

#include "Vard/Screens/Kit/HUDTabBar.h"
#include "Vard/Screens/Kit/HUDWindow.h"
#include "Vard/Screens/Kit/ScreenEffect.h"

class ScreenServices;

// The levels of one episode as a grid of plates: tabs for the three difficulties, the hardcore buttons,
// the player's gems. A plate shows whether its level is locked, playable or won and with how many stars;
// the level to play next glows.
class HUDLevelSelect : public HUDWindow {
public:
    static constexpr char16_t kLayout[] = u"vard/level_select";
    static constexpr char16_t kMusic[] = u"vard/data/music/main_menu.ogg";
    static constexpr int kColumns = 7;
    // Where the hardcore buttons stand.
    static constexpr float kHardcoreX = 857.0f, kHardcoreY = 448.0f;

    explicit HUDLevelSelect(ScreenServices& screens);
    ~HUDLevelSelect() override;
    bool MayRest() const override { return true; }

    void Draw(render::Graphics& graphics) override;
    void Update(float t) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y) override;
    // The arrow keys move a marker over the playable plates.
    void KeyDown(int key) override;
    // The level of the first plate that strictly holds the point, playable or not; -1 elsewhere.
    int HitIndex(int x, int y) override;
    // Enter plays the marked plate: its centre is where a click chooses it.
    bool FindCommandPoint(const std::vector<WString>& commands, float& x, float& y) override;

    struct Plate {
        bool playable = false;
        int episode = 0;
        bool completed = false;
        int stars = 0;
        bool next = false;  // the level to play next
        bool isNew = false;
        bool hovered = false;
        float scale = 1.0f;
        int level = 0;
        int x = 0, y = 0, width = 0, height = 0;
        const VardFrameEntry* picture = nullptr;
        std::unique_ptr<ScreenEffect> effect;  // "active_lvl" on the next level
    };
    const std::vector<Plate>& Plates() const { return mPlates; }
    const HUDTabBar& Tabs() const { return mTabs; }
    int Mode() const { return mMode; }
    int focus = -1;  // the plate the keys marked, -1 for none

private:
    // One plate per level of the episode in the current mode.
    void BuildPlates();
    void DrawPlate(render::Graphics& graphics, const Plate& plate);
    // Moves the key marker by `step` plates, over playable ones only.
    void MoveFocus(int step);

    ScreenServices& mScreens;
    int mEpisode = 0;
    int mMode = 0;
    std::vector<Plate> mPlates;
    HUDTabBar mTabs;
    bool mShowTabs = false;
    WString mTitle;
    float mTitleX = 512.0f, mTitleY = 80.0f;
    FontHandle mTitleFont;
    FontHandle mLarge;
    // The "new" marker on the hardcore button: shown with its text when some hardcore level is unseen.
    std::unique_ptr<VardFrameEntry> mHardcoreNew;
    std::unique_ptr<VardFrameEntry> mNewMarker;
    std::unique_ptr<VardFrameEntry> mStarsPlate;
    std::unique_ptr<VardFrameEntry> mStar;
    std::unique_ptr<VardFrameEntry> mPlatePictures[4];  // locked, incomplete, complete, super
    bool mHardcoreNoticeChecked = false;
    bool mShown = false;
};
