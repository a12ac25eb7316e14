/*
 * Lists the permanent upgrades of one tab as plates in a clipped, scrolling column and sells their
 * next steps for gems. SelectTab builds the plates from Listed, and RefreshPlate fills each one
 * from the profile's bought level and the wallet. MouseDown records the plate whose buy button
 * took the press and may grab the slider, MouseMove hovers and drags, and MouseUp buys only when
 * the release lands on that same button without a drag. Buy pays before it stores the level, then
 * refreshes every plate, since all of them compare their price against the same wallet.
 */
#include "Vard/Screens/Windows/HUDShopWindow.h"

#include <algorithm>
#include <string>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Data/GameTables.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/ProfileData.h"
#include "Vard/Shell/SoundSystem.h"

namespace {

constexpr int kMaxStars = 5;
// The slider's grab rectangle in screen units: a press inside it with no button under it starts a
// drag in MouseDown.
constexpr float kGrabLeft = 865, kGrabRight = 909, kGrabTop = 201, kGrabBottom = 619;
constexpr float kTitleScale = 0.45f, kDescriptionScale = 0.68f;

// Builds an upgrade's string keys, e.g. id 7 with "_step2" gives "upgrade_7_step2".
WString UpgradeKey(int id, const std::string& suffix) {
    return base::FromUtf8("upgrade_" + std::to_string(id) + suffix);
}

}  // namespace

HUDShopWindow::HUDShopWindow(ScreenServices& screens, bool afterResult_)
    : HUDWindow(&screens.Host()), afterResult(afterResult_), mScreens(screens) {
    std::unique_ptr<layer::ImageContainer> layout = OpenScreenLayout(kLayout);
    if (layout) {
        BuildFromLayout(*layout);
        mPlate = LoadScreenFrame(*layout, u"item_plate/Layer_1", Renderer());
        mStarClear = LoadScreenFrame(*layout, u"item_plate/stars/clear_star", Renderer());
        // Star frames are taken in order, and the loop stops at the first name the layout lacks,
        // so mStars holds only the stars before any gap, and a plate never draws more stars than
        // that.
        for (int s = 1; s <= kMaxStars; ++s) {
            const WString name = u"item_plate/stars/star_0" + base::FromUtf8(std::to_string(s));
            if (!layout->FindEntry(name))
                break;
            mStars.push_back(LoadScreenFrame(*layout, name, Renderer()));
        }
        mBuy = LoadScreenFrame(*layout, u"item_plate/buy_in", Renderer());
        mBuyActive = LoadScreenFrame(*layout, u"item_plate/buy_ac", Renderer());
        mBuyDisabled = LoadScreenFrame(*layout, u"item_plate/buy_off", Renderer());
        mGem = LoadScreenFrame(*layout, u"item_plate/grem", Renderer());
        mTitleBox = LoadScreenFrame(*layout, u"item_plate/text/title", Renderer());
        mDescriptionBox = LoadScreenFrame(*layout, u"item_plate/text/desc", Renderer());
        mPriceBox = LoadScreenFrame(*layout, u"item_plate/text/price", Renderer());
        mBar = LoadScreenFrame(*layout, u"scroll/bar", Renderer());
        mSlider = LoadScreenFrame(*layout, u"scroll/slider_in", Renderer());
        // Several upgrades may share an icon: each icon name is loaded once, and plates later look
        // it up by the same "icons/" name.
        for (const VardUpgrade& u : screens.Tables().upgrades.Upgrades()) {
            const WString name = u"icons/" + u.icon;
            if (!mIcons.count(name))
                mIcons[name] = LoadScreenFrame(*layout, name, Renderer());
        }
    }
    // After a result the shop leads on to the next level ("return_ac") and back to the level select
    // ("back_ac"); otherwise only back.
    if (VardButtonFrame* onward = FindButton(u"return_ac"))
        onward->visible = afterResult;
    font = LoadScreenFont(Renderer(), screen_fonts::kLarge);
    mSmall = LoadScreenFont(Renderer(), screen_fonts::kEntry);
    LocalStrings& strings = LocalStrings::Instance();
    SetText(u"caption", strings.GetString("shop"));
    SetText(u"gems", base::FromUtf8(std::to_string(screens.WalletGems())));
    if (layout) {
        // A tab stays disabled while the player's progress lists none of its upgrades; tab c shows
        // category c.
        mTabs.Build(Renderer(), *layout, {"shop_tab_0", "shop_tab_1", "shop_tab_2"}, 0);
        for (int c = 0; c < mTabs.Count(); ++c)
            mTabs.SetEnabled(c, !Listed(c).empty());
    }
    // Runs even without a layout, so mPlates is always built; Draw returns early without the plate
    // picture.
    SelectTab(0);
    if (VardButtonFrame* gemShop = FindButton(u"gem_shop"))
        gemShop->visible = false;
}

HUDShopWindow::~HUDShopWindow() = default;

bool HUDShopWindow::Blocked() const {
    return mScreens.ShopBlocked();
}

std::vector<const VardUpgrade*> HUDShopWindow::Listed(int category) const {
    const VardGameTables& tables = mScreens.Tables();
    const auto furthest = mScreens.Profile().FurthestProgress();
    const int episode = furthest.first, level = furthest.second;
    std::vector<const VardUpgrade*> listed;
    for (const VardUpgrade& u : tables.upgrades.Upgrades()) {
        if (u.section != category)
            continue;
        // An upgrade is open when any of its targets is -1 or is unlocked by the furthest episode
        // and level reached; an upgrade with no targets is never listed, because any_of on an
        // empty range is false.
        const bool open = std::any_of(u.targets.begin(), u.targets.end(), [&](int target) {
            return target == -1 || tables.unlocks.IsUnlockedInProgress(target, episode, level);
        });
        if (open)
            listed.push_back(&u);
    }
    return listed;
}

void HUDShopWindow::SelectTab(int tab) {
    currentTab = tab;
    mTabs.Select(tab);
    mPlates.clear();
    scrollPosition = 0;
    // Plates are spaced kPlateStep apart, starting from the layout's plate picture, or from the
    // list's top without one: the third plate (index 2) stands 198 below the first.
    const float top = mPlate ? mPlate->y : kListTop;
    for (const VardUpgrade* u : Listed(tab)) {
        ItemPlate plate;
        plate.upgradeId = u->id;
        plate.steps = static_cast<int>(u->steps.size());
        plate.top = top + kPlateStep * static_cast<float>(mPlates.size());
        auto icon = mIcons.find(u"icons/" + u->icon);
        plate.icon = icon == mIcons.end() ? nullptr : icon->second.get();
        plate.title = LocalStrings::Instance().GetString(UpgradeKey(u->id, "_name"));
        RefreshPlate(plate);
        // Both checks only log; the plate is still listed, shown complete, or with a price that
        // can never be affordable.
        if (plate.bought >= plate.steps)
            TW_LOG_ERROR(
                u"Profile: upgrade %d is at level %d, beyond its last step %d; it is shown complete\n", u->id,
                plate.bought, plate.steps - 1);
        if (!plate.maxed && plate.price < 0)
            TW_LOG_ERROR(u"upgrades.xml: step %d of upgrade %d costs %d gems; it cannot be bought\n",
                         plate.bought + 1, u->id, plate.price);
        mPlates.push_back(std::move(plate));
    }
    // The arrows show only while the list holds kScrolledFrom (5) or more plates.
    const bool scrolled = ScrollShown();
    for (const char16_t* arrow : {u"down_in", u"up_in"})
        if (VardButtonFrame* button = FindButton(arrow))
            button->visible = scrolled;
}

void HUDShopWindow::RefreshPlate(ItemPlate& plate) {
    const VardUpgrade* u = mScreens.Tables().upgrades.Find(plate.upgradeId);
    // Re-reads the profile and wallet on each call, so a plate never keeps stale state; a stored
    // level below -1 counts as none. With 3 steps and level 1 bought, next is 2 and the price is
    // that of steps[2]; at level 2, next is 3, so the plate is maxed, costs 0 and shows its
    // "_complete" text.
    plate.bought = std::max(mScreens.Profile().BoughtUpgradeLevel(plate.upgradeId), -1);
    const int next = plate.bought + 1;
    // A missing table entry also counts as maxed, which keeps the index below from reading through
    // a null upgrade.
    plate.maxed = !u || next >= plate.steps;
    if (plate.maxed) {
        plate.affordable = false;
        plate.price = 0;
        plate.description = LocalStrings::Instance().GetString(UpgradeKey(plate.upgradeId, "_complete"));
        return;
    }
    plate.price = u->steps[static_cast<size_t>(next)].costGems;
    // A negative price is never affordable, whatever the wallet holds.
    plate.affordable = plate.price >= 0 && mScreens.WalletGems() >= plate.price;
    plate.description =
        LocalStrings::Instance().GetString(UpgradeKey(plate.upgradeId, "_step" + std::to_string(next)));
}

void HUDShopWindow::Refresh() {
    for (ItemPlate& plate : mPlates)
        RefreshPlate(plate);
}

bool HUDShopWindow::Buy(size_t index) {
    if (index >= mPlates.size())
        return false;
    ItemPlate& plate = mPlates[index];
    // The plate is re-read first, so the checks use the current level and wallet rather than what
    // was last drawn; SpendGems runs only once both checks pass, and if it fails the profile is
    // left untouched.
    RefreshPlate(plate);
    if (plate.maxed || !plate.affordable || !mScreens.SpendGems(plate.price))
        return false;
    // A plate that isn't maxed has bought + 1 below steps, and the clamp keeps the stored level
    // within the last step.
    const int next = std::min(plate.bought + 1, plate.steps - 1);
    mScreens.Profile().SetUpgradeLevel(plate.upgradeId, next);
    TW_LOG(u"Shop: upgrade %d bought to level %d for %d gems, %d left\n", plate.upgradeId, next, plate.price,
           mScreens.WalletGems());
    RefreshPlate(plate);
    // Every plate is re-read because the wallet shrank, and other plates may no longer be
    // affordable.
    Refresh();
    return true;
}

float HUDShopWindow::ScrollTravel() const {
    if (!ScrollShown())
        return 0.0f;
    // Without a plate picture, the top is 170, the margin 0 and the plate height 99: six plates
    // put the last one at 170 + 5 × 99 = 665, so the travel is 665 + 99 − 610 = 154.
    const float plateHeight = mPlate ? mPlate->height : kPlateStep;
    // ScrollShown guarantees at least five plates here, so front and back exist.
    const float margin = mPlates.front().top - kListTop;
    return std::max(0.0f, mPlates.back().top + plateHeight + margin - kListBottom);
}

float HUDShopWindow::ListOffset() const {
    // Position 0.5 with a travel of 154 moves every plate up by 77.
    return -ScrollTravel() * scrollPosition;
}

void HUDShopWindow::ScrollTo(float position) {
    scrollPosition = std::clamp(position, 0.0f, 1.0f);
}

bool HUDShopWindow::BuyArea(size_t index, float& x, float& y, float& w, float& h) const {
    // Maxed plates have no buy button, so they never take a buy click.
    if (index >= mPlates.size() || !mBuy || !mPlate || mPlates[index].maxed)
        return false;
    x = mBuy->x;
    // The button keeps its layout offset from the plate picture, moved to this plate's top and
    // shifted by the current scroll.
    y = mBuy->y - mPlate->y + mPlates[index].top + ListOffset();
    w = mBuy->width;
    h = mBuy->height;
    return true;
}

int HUDShopWindow::BuyPlateAt(int x, int y) const {
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    // Points outside the visible band are rejected, so buttons scrolled under the clipped edges
    // take no clicks; the first plate whose button contains the point wins.
    if (py < kListTop || py > kListBottom)
        return -1;
    for (size_t i = 0; i < mPlates.size(); ++i) {
        float bx = 0, by = 0, bw = 0, bh = 0;
        if (BuyArea(i, bx, by, bw, bh) && px >= bx && px <= bx + bw && py >= by && py <= by + bh)
            return static_cast<int>(i);
    }
    return -1;
}

WString HUDShopWindow::CommandAt(int x, int y) {
    if (Blocked())
        return WString();
    const WString command = HUDWindow::CommandAt(x, y);
    // The gem shop command records which flow the shop came from: "gem_shop1" after a result,
    // "gem_shop0" otherwise.
    if (command == u"gem_shop")
        return afterResult ? u"gem_shop1" : u"gem_shop0";
    return command;
}

bool HUDShopWindow::OwnCommand(const WString& command) {
    if (command != u"down_in" && command != u"up_in")
        return false;
    // Each arrow moves a quarter of the travel, and ScrollTo clamps, so four presses reach one end
    // from the other.
    ScrollTo(scrollPosition + (command == u"down_in" ? 0.25f : -0.25f));
    return true;
}

void HUDShopWindow::MouseDown(int x, int y) {
    if (Blocked())
        return;
    // The arrows stand in the slider's column: a press on one scrolls by its click and grabs nothing.
    if (ScrollShown() && y >= kGrabTop && y <= kGrabBottom && x >= kGrabLeft && x <= kGrabRight &&
        ButtonNameAt(x, y).empty())
        dragState = 1;
    // A tab hit rebuilds the plates, which resets the scroll and changes the plate indexes, so
    // pressPlate below is taken from the new list.
    const int tab = mTabs.Hit(x, y);
    if (tab >= 0) {
        SoundTags::Instance().PlayTag(u"simple");
        SelectTab(tab);
    }
    Refresh();
    // A buy button buys on the release of a press it took; the second press of a double click takes
    // nothing, so a double click buys one step.
    pressPlate = mScreens.Host().PressIsDouble() ? -1 : BuyPlateAt(x, y);
}

void HUDShopWindow::MouseMove(int x, int y) {
    HUDWindow::MouseMove(x, y);
    const int hovered = BuyPlateAt(x, y);
    for (size_t i = 0; i < mPlates.size(); ++i)
        mPlates[i].hovered = static_cast<int>(i) == hovered;
    // Any move while pressed turns the grab into a drag, which keeps the later release from
    // buying. The pointer's y is clamped to the slider's run: y 372.5 gives (372.5 − 251) / 243 =
    // 0.5.
    if (dragState != 0 && ScrollShown()) {
        dragState = 2;
        const float sliderY = std::clamp(static_cast<float>(y), kSliderTop, kSliderTop + kSliderTravel);
        ScrollTo((sliderY - kSliderTop) / kSliderTravel);
    }
    mTabs.MouseMove(x, y);
}

void HUDShopWindow::MouseUp(int x, int y) {
    const int plate = BuyPlateAt(x, y);
    // A buy needs the release on the same button that took the press, with no drag in between; the
    // press and drag state are cleared however the release ends.
    if (!Blocked() && dragState != 2 && plate >= 0 && plate == pressPlate) {
        SoundTags::Instance().PlayTag(u"simple");
        Buy(static_cast<size_t>(plate));
    }
    pressPlate = -1;
    dragState = 0;
}

void HUDShopWindow::Wheel(int delta) {
    // Wheel deltas are divided by 1024 and subtracted: a delta of 120 moves about 0.117 toward the
    // top.
    if (ScrollShown())
        ScrollTo(scrollPosition - static_cast<float>(delta) / 1024.0f);
}

void HUDShopWindow::Update(float t) {
    HUDWindow::Update(t);
    mTabs.Update(t);
    // Rewritten each frame, so the shown count follows purchases and any other change to the
    // wallet.
    SetText(u"gems", base::FromUtf8(std::to_string(mScreens.WalletGems())));
}

void HUDShopWindow::DrawPlate(render::Graphics& graphics, const ItemPlate& plate, float y) {
    // Parts of the plate stand where the layout puts them relative to the plate picture.
    const float dy = y - mPlate->y;
    auto centre = [&](const VardFrameEntry& e, float& cx, float& cy) {
        cx = e.CentreX();
        cy = e.CentreY() + dy;
    };
    float cx = 0, cy = 0;
    centre(*mPlate, cx, cy);
    mPlate->DrawCentred(graphics, cx, cy, 1.0f);
    if (plate.icon)
        plate.icon->DrawCentred(graphics, mPlate->x + 53.0f, y + 58.0f, 1.0f);
    // The loop draws as many stars as the plate has steps, but no more than were loaded; each star
    // has the clear star behind it, and star s is filled when step s − 1 is bought, so with level
    // 1 bought, stars 1 and 2 are filled.
    for (int s = 1; s <= plate.steps && s <= static_cast<int>(mStars.size()); ++s) {
        const VardFrameEntry* star = mStars[static_cast<size_t>(s - 1)].get();
        if (!star)
            continue;
        centre(*star, cx, cy);
        if (mStarClear)
            mStarClear->DrawCentred(graphics, cx, cy, 1.0f);
        if (s - 1 <= plate.bought)
            star->DrawCentred(graphics, cx, cy, 1.0f);
    }
    if (mTitleBox)
        DrawTextLeft(graphics, font.Get(), plate.title, mTitleBox->x, mTitleBox->CentreY() + dy,
                     mTitleBox->width / kTitleScale, kTitleScale);
    if (mDescriptionBox) {
        graphics.SetColor(0.96f, 0.92f, 0.82f, 1.0f);
        DrawTextLeft(graphics, mSmall.Get(), plate.description, mDescriptionBox->x,
                     mDescriptionBox->CentreY() + dy, mDescriptionBox->width / kDescriptionScale,
                     kDescriptionScale);
        graphics.SetColor(1, 1, 1, 1);
    }
    // A maxed plate shows no button, gem or price.
    if (plate.maxed)
        return;
    // A price the gems cannot pay shows a greyed button.
    const VardFrameEntry* button = plate.affordable || !mBuyDisabled ? mBuy.get() : mBuyDisabled.get();
    if (button) {
        centre(*button, cx, cy);
        button->DrawCentred(graphics, cx, cy, 1.0f);
    }
    // The highlight shows only on an affordable button.
    if (mBuyActive && plate.hovered && plate.affordable) {
        centre(*mBuyActive, cx, cy);
        mBuyActive->DrawCentred(graphics, cx, cy, 1.0f);
    }
    if (mGem) {
        centre(*mGem, cx, cy);
        mGem->DrawCentred(graphics, cx, cy, 1.0f);
    }
    if (mPriceBox) {
        if (!plate.affordable)
            graphics.SetColor(0.94f, 0.44f, 0.44f, 1.0f);
        centre(*mPriceBox, cx, cy);
        DrawTextCentred(graphics, font.Get(), base::FromUtf8(std::to_string(plate.price)), cx, cy, 0.0f,
                        0.45f);
        graphics.SetColor(1, 1, 1, 1);
    }
}

void HUDShopWindow::Draw(render::Graphics& graphics) {
    // Logs once, on the first frame the shop is drawn.
    if (!mShown) {
        mShown = true;
        TW_LOG(u"The shop is on screen: %d upgrades listed, %d gems\n", static_cast<int>(mPlates.size()),
               mScreens.WalletGems());
    }
    HUDWindow::Draw(graphics);
    if (ScrollShown() && mBar) {
        mBar->DrawCentred(graphics, mBar->CentreX(), mBar->CentreY(), 1.0f);
        if (mSlider)
            mSlider->DrawCentred(graphics, mBar->CentreX(),
                                 scrollPosition * kSliderTravel + kSliderTop - 30.0f + mSlider->height * 0.5f,
                                 1.0f);
    }
    mTabs.Draw(graphics);
    if (!mPlate)
        return;
    // Clips to the list band, so plates partly scrolled out are cut at its edges.
    graphics.SetScissor(math::Rect{0, kListTop, 1024, kListBottom - kListTop});
    const float offset = ListOffset();
    for (const ItemPlate& plate : mPlates) {
        const float y = plate.top + offset;
        // Plates wholly outside the band are skipped.
        if (y + kPlateStep >= kListTop && y <= kListBottom)
            DrawPlate(graphics, plate, y);
    }
    graphics.SetScissorOff();
    graphics.SetColor(1, 1, 1, 1);
}
