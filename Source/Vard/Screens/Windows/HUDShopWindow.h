#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Vard/Screens/Kit/HUDTabBar.h"
#include "Vard/Screens/Kit/HUDWindow.h"

class ScreenServices;
struct VardUpgrade;

// The shop: the permanent upgrades, bought with gems, in three tabs. Each upgrade is a plate of a scrolled
// list with its icon, name, what its next step does, one star per step, and its price on the buy button.
// After a level result it also leads on ("return_ac").
class HUDShopWindow : public HUDWindow {
public:
    static constexpr char16_t kLayout[] = u"vard/shop";
    static constexpr float kPlateStep = 99.0f;
    static constexpr float kListTop = 170.0f, kListBottom = 610.0f;  // where the list shows and takes clicks
    static constexpr float kSliderTop = 251.0f, kSliderTravel = 243.0f;
    static constexpr int kScrolledFrom = 5;  // plates from which the list scrolls

    HUDShopWindow(ScreenServices& screens, bool afterResult);
    ~HUDShopWindow() override;
    bool MayRest() const override { return true; }

    void Draw(render::Graphics& graphics) override;
    void Update(float t) override;
    void Refresh() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y) override;
    void MouseUp(int x, int y) override;
    void Wheel(int delta) override;
    // Empty while the tutorial blocks the shop; the arrows scroll and answer nothing.
    WString CommandAt(int x, int y) override;
    // The list's arrows scroll it by a quarter.
    bool OwnCommand(const WString& command) override;

    struct ItemPlate {
        int upgradeId = 0;
        int steps = 0;
        int bought = -1;  // the bought level, -1 for none
        bool maxed = false;
        bool affordable = false;
        bool hovered = false;
        int price = 0;
        float top = 0;  // in the list, before scrolling
        const VardFrameEntry* icon = nullptr;
        WString title;
        WString description;
    };
    // The upgrades of a category that the player's progress lists: those with a target already unlocked,
    // and the kingdom-wide ones.
    std::vector<const VardUpgrade*> Listed(int category) const;
    // Shows a category's plates, scrolled to the top.
    void SelectTab(int tab);
    // Buys the next step of a plate's upgrade: the gems are paid first, and the bought level is stored only
    // once they are; false (nothing changed) when they do not suffice.
    bool Buy(size_t plate);
    // The buy button of a plate as it stands on screen (x, y, width, height).
    bool BuyArea(size_t plate, float& x, float& y, float& w, float& h) const;
    // The plate whose buy button is under the point, where the list shows; -1 for none.
    int BuyPlateAt(int x, int y) const;
    void ScrollTo(float position);
    // How far the list is moved up.
    float ListOffset() const;
    // How far the list moves from the top to the bottom of the scroll: at the bottom its last plate stands
    // as far above the list's lower edge as the first one stands below the upper edge at the top.
    float ScrollTravel() const;

    const std::vector<ItemPlate>& Plates() const { return mPlates; }
    const HUDTabBar& Tabs() const { return mTabs; }
    bool ScrollShown() const { return mPlates.size() >= kScrolledFrom; }

    bool afterResult;
    int currentTab = 0;
    float scrollPosition = 0;  // 0 top, 1 bottom
    int dragState = 0;         // 0 none, 1 pressed on the slider, 2 dragging
    int pressPlate = -1;       // the plate whose buy button took the press; -1: none

private:
    void RefreshPlate(ItemPlate& plate);
    bool Blocked() const;
    void DrawPlate(render::Graphics& graphics, const ItemPlate& plate, float y);

    ScreenServices& mScreens;
    bool mShown = false;
    std::vector<ItemPlate> mPlates;
    HUDTabBar mTabs;
    // The plate's parts; their places are taken relative to the plate picture.
    std::unique_ptr<VardFrameEntry> mPlate;
    std::unique_ptr<VardFrameEntry> mStarClear;
    std::vector<std::unique_ptr<VardFrameEntry>> mStars;
    std::unique_ptr<VardFrameEntry> mBuy;
    std::unique_ptr<VardFrameEntry> mBuyActive;
    std::unique_ptr<VardFrameEntry> mBuyDisabled;  // the button's look while its price cannot be paid
    std::unique_ptr<VardFrameEntry> mGem;
    std::unique_ptr<VardFrameEntry> mTitleBox;
    std::unique_ptr<VardFrameEntry> mDescriptionBox;
    std::unique_ptr<VardFrameEntry> mPriceBox;
    std::unique_ptr<VardFrameEntry> mBar;
    std::unique_ptr<VardFrameEntry> mSlider;
    std::map<WString, std::unique_ptr<VardFrameEntry>> mIcons;
    FontHandle mSmall;
};
