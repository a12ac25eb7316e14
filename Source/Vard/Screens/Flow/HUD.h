#pragma once

#include <memory>
#include <vector>

#include "Vard/Screens/Flow/HUDSpellButton.h"
#include "Vard/Screens/Kit/HUDWindow.h"

class ScreenEffect;
class BattleScreen;
class ScreenServices;
class VardAnimatedSprite;
class VardMap;

// The host of every screen window: a stack whose top window takes the input. Windows pushed while an event
// is being handled join the stack at the end of the next update, so they never see that event.
// In a battle it is also the battle's heads-up display ("vard/ui"): coins, gems, health and waves, the speed
// and options buttons and one button per spell; clicks that none of them takes go to the battlefield.
class HUD : public HUDWindow {
public:
    HUD(ScreenServices& screens, BattleScreen& battle);
    ~HUD() override;

    void PushWindow(std::unique_ptr<HUDWindow> window);
    // Deletes the top window at once (its OnClosed is not called); nothing on an empty stack.
    void PopWindow();
    void RefreshTop();
    // Deletes every stacked and pending window.
    void ClearStack();
    HUDWindow* Top() const { return mStack.empty() ? nullptr : mStack.back().get(); }
    size_t StackSize() const { return mStack.size(); }
    size_t PendingCount() const { return mPending.size(); }
    const std::vector<std::unique_ptr<HUDWindow>>& Stack() const { return mStack; }

    void Draw(render::Graphics& graphics) override;
    void Update(float t) override;
    void MouseMove(int x, int y) override;
    void MouseUp(int x, int y) override;
    void MouseDown(int x, int y) override;
    void Wheel(int delta) override;
    void Character(int code) override;
    void KeyDown(int key) override;
    int HitIndex(int x, int y) override;
    WString CommandAt(int x, int y) override;
    // The top window's; a spell button plays none (its selection plays its own).
    const char16_t* CommandSound(const WString& command) const override;
    bool OwnCommand(const WString& command) override;
    bool FindCommandPoint(const std::vector<WString>& commands, float& x, float& y) override;

    // --- the battle's part (HUDBattle.cpp) ---
    static constexpr char16_t kLayout[] = u"vard/ui";
    // Images, buttons, spell slots and text fields of "vard/ui" (once); the active-state buttons are hidden.
    void LoadBattleLayout();
    // Level set-up: the spell buttons of the spells the level offers, ids 0 to 4.
    void SetUpSpellButtons();
    void AddSpellButton(int spellId);
    void ResetSpellCooldowns();
    // Shows the buttons that match the battle speed (0, 1 or 2) and moves the glow to the active one.
    void UpdateSpeedButtons(float speed);
    // The four text fields from the battle and the wallet's gems.
    void RefreshTexts(const VardMap& map, int gems);
    // A click of the battle that no command took: spell selection and casting, then the battlefield's
    // spots and towers unless `toField` is false (the mouse-down already acted on the battlefield).
    void BattleClick(int x, int y, bool toField);
    // The battlefield's spots and towers: opens, closes or swaps the tower menu (a field point).
    void RouteMapClick(float x, float y);
    void ClearSpellSelection();
    HUDSpellButton* SelectedSpell() const { return mSelected; }
    const std::vector<std::unique_ptr<HUDSpellButton>>& SpellButtons() const { return mSpellButtons; }
    const VardFrameEntry* SpellSlot(size_t i) const {
        return i < mSpellSlots.size() ? mSpellSlots[i].get() : nullptr;
    }
    // The window's own button of that name (the battle's speed and options buttons).
    const VardButtonFrame* OwnButton(const WString& name) const;

    // Set by the tutorial: while not 0 the shop takes no click.
    int shopBlock = 0;
    // Set by the tutorial: 0 every battle control; 1 play but not fast or spells; 2 only pause and options;
    // a wave call at 0 and 3 only.
    int uiBlock = 0;

private:
    void DrawBattle(render::Graphics& graphics);
    void UpdateBattle(float t);
    void CastSelected(float x, float y);
    void Select(HUDSpellButton& button, int x, int y);

    ScreenServices& mScreens;
    BattleScreen& mBattle;
    std::vector<std::unique_ptr<VardFrameEntry>> mSpellSlots;
    std::vector<std::unique_ptr<HUDSpellButton>> mSpellButtons;
    HUDSpellButton* mSelected = nullptr;
    std::unique_ptr<VardAnimatedSprite> mSpellCast;
    std::unique_ptr<ScreenEffect> mActiveSpell;   // "active": at the selected spell
    std::unique_ptr<ScreenEffect> mActiveButton;  // "active_btn": at the active speed button
    bool mBattleLoaded = false;
    float mShownSpeed = -1.0f;
    std::vector<std::unique_ptr<HUDWindow>> mStack;
    std::vector<std::unique_ptr<HUDWindow>> mPending;
};
