// The HUD's battle part: the "vard/ui" layout, the speed buttons, the spell buttons with their selection and
// casting, the text fields, and the routing of battlefield clicks to the spots and towers.
#include <algorithm>
#include <cmath>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Battle/BattleSetup.h"
#include "Vard/Battle/VardMap.h"
#include "Vard/Data/TutorialScript.h"
#include "Vard/Screens/Field/BattleView.h"
#include "Vard/Screens/Field/VardSprite.h"
#include "Vard/Screens/Flow/BattleScreen.h"
#include "Vard/Screens/Flow/HUD.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Screens/Kit/ScreenEffect.h"
#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Screens/Kit/ScreenState.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/SoundSystem.h"

namespace {

// Produces the decimal digits of n with its sign, for example -5 becomes "-5".
WString Number(int n) {
    return base::FromUtf8(std::to_string(n));
}

}  // namespace

void HUD::LoadBattleLayout() {
    if (mBattleLoaded)
        return;
    // The flag is set before the layout is opened, so a layout that fails to open is not tried
    // again by this HUD.
    mBattleLoaded = true;
    std::unique_ptr<layer::ImageContainer> layout = OpenScreenLayout(kLayout);
    if (!layout)
        return;
    BuildImagesAndTexts(*layout, true);
    BuildButtons(*layout);
    std::vector<WString> names;
    // Spell slots that fail to load are skipped. Slot indices therefore follow the order of the
    // slots that loaded, not the layout's names.
    layout->ListEntries(u"spell", false, names, false);
    for (const WString& name : names) {
        auto slot = std::make_unique<VardFrameEntry>();
        if (!slot->Load(*layout, name, nullptr, false))
            continue;
        slot->name = LayerBaseName(name);
        mSpellSlots.push_back(std::move(slot));
    }
    // Only the inactive buttons show at load; UpdateSpeedButtons later shows the right active one.
    for (const char16_t* active : {u"speed_btn_ac", u"pause_btn_ac", u"play_btn_ac", u"options_btn_ac"})
        if (VardButtonFrame* button = FindButton(active))
            button->visible = false;
}

const VardButtonFrame* HUD::OwnButton(const WString& name) const {
    for (const auto& button : buttons)
        if (button->name == name)
            return button.get();
    return nullptr;
}

// ---- spell buttons ----------------------------------------------------------------------------------------

void HUD::SetUpSpellButtons() {
    // mSelected points into mSpellButtons, so the selection is cleared before the buttons are
    // destroyed.
    ClearSpellSelection();
    mSpellButtons.clear();
    // Spell ids 0 to 4 are tried in order. A spell that is missing, locked or has no definition is
    // skipped, and the next one takes its place. For example, with spell 1 locked, spell 2 gets
    // button index 1 and the second slot.
    for (int id = 0; id <= 4; ++id)
        AddSpellButton(id);
}

void HUD::AddSpellButton(int spellId) {
    VardMap& map = mBattle.Battle();
    auto slot = map.Rules().spellDefinitions.find(spellId);
    if (slot == map.Rules().spellDefinitions.end() || !map.IsUnlocked(slot->second) ||
        !map.FindDef(slot->second))
        return;
    const size_t index = mSpellButtons.size();
    const VardFrameEntry* frame = SpellSlot(index);
    // Buttons beyond the number of loaded slots are not added.
    if (!frame)
        return;
    const SpellSlotTable& spells = mScreens.Tables().spells;
    const ::SpellSlot* row = spells.FindBySpellNumber(spellId);
    // A spell with no table row gets empty image paths.
    const WString icon = row ? base::FromUtf8(row->imagePath) : WString();
    const WString grey = row ? base::FromUtf8(row->secondImagePath) : WString();
    mSpellButtons.push_back(std::make_unique<HUDSpellButton>(Renderer(), spellId, static_cast<int>(index),
                                                             frame->name, frame->CentreX(), frame->CentreY(),
                                                             icon, grey));
}

void HUD::ResetSpellCooldowns() {
    // The battle keeps the recharge and the buttons copy it every frame: both end it.
    mBattle.Battle().ResetSpellRecharge();
    for (auto& button : mSpellButtons)
        button->ResetCooldown();
}

void HUD::ClearSpellSelection() {
    mSelected = nullptr;
}

void HUD::Select(HUDSpellButton& button, int x, int y) {
    SoundTags::Instance().PlayTag(u"simple");
    mSelected = &button;
    // The glow is started once and afterwards only moved to the newly selected button.
    if (!mActiveSpell)
        mActiveSpell = ScreenEffect::Start("active", button.centreX, button.centreY, true);
    if (mActiveSpell)
        mActiveSpell->MoveTo(button.centreX, button.centreY);
    // The button at index 4 (the fifth button, not spell id 4) casts at once at the click point
    // converted to field coordinates, without waiting for a second click.
    if (button.index == 4) {
        VardMap& map = mBattle.Battle();
        float fx, fy;
        map.ToField(static_cast<float>(x), static_cast<float>(y), fx, fy);
        CastSelected(fx, fy);
    }
}

void HUD::CastSelected(float x, float y) {
    HUDSpellButton* button = mSelected;
    // The selection is dropped before casting, so a cast the battle refuses disarms the spell too.
    mSelected = nullptr;
    VardMap& map = mBattle.Battle();
    if (!button || !map.CastSpell(button->spellId, x, y))
        return;
    TW_LOG(u"spell %d cast at (%d, %d)\n", button->spellId, static_cast<int>(x), static_cast<int>(y));
    // The cooldown starts only after a successful cast, with the recharge the battle reports for
    // that spell.
    button->StartCooldown(map.SpellRecharge(button->spellId));
}

// ---- speed buttons and texts ---------------------------------------------------------------------------

void HUD::UpdateSpeedButtons(float speed) {
    // The speed is logged only when it changes.
    if (speed != mShownSpeed)
        TW_LOG(u"battle speed %d\n", static_cast<int>(speed));
    mShownSpeed = speed;
    auto show = [&](const char16_t* name, bool visible) {
        if (VardButtonFrame* button = FindButton(name))
            button->visible = visible;
    };
    // Each speed shows its active button and hides its plain one, and the other two buttons show
    // plain. At speed 1, for example, play_btn_ac, speed_btn and pause_btn are visible.
    show(u"play_btn_ac", speed == 1.0f);
    show(u"play_btn", speed != 1.0f);
    show(u"speed_btn_ac", speed == 2.0f);
    show(u"speed_btn", speed != 2.0f);
    show(u"pause_btn_ac", speed == 0.0f);
    show(u"pause_btn", speed != 0.0f);
    show(u"options_btn_ac", false);
    // Any speed other than 0 or 2 puts the glow at the play button.
    const VardButtonFrame* active = FindButton(speed == 0.0f   ? u"pause_btn_ac"
                                               : speed == 2.0f ? u"speed_btn_ac"
                                                               : u"play_btn_ac");
    if (!active)
        return;
    if (!mActiveButton)
        mActiveButton = ScreenEffect::Start("active_btn", active->CentreX(), active->CentreY(), true);
    if (mActiveButton)
        mActiveButton->MoveTo(active->CentreX(), active->CentreY());
}

void HUD::RefreshTexts(const VardMap& map, int gems) {
    // The coin count shows the score's shownCoins, not another coin total.
    SetText(u"text/coins", Number(map.Score().shownCoins));
    SetText(u"text/crystals", Number(gems));
    SetText(u"text/mana",
            Number(static_cast<int>(map.Lives())) + u"/" + Number(static_cast<int>(map.StartLives())));
    const int count = map.Waves().WaveCount();
    // The shown wave is the current index plus one, capped at the count. Index 0 of 10 shows
    // "1/10"; an index of 10 or more still shows "10/10".
    const int shown = std::min(map.Waves().current + 1, count);
    SetText(u"text/waves",
            LocalStrings::Instance().GetString("game_wave") + u" " + Number(shown) + u"/" + Number(count));
}

// ---- frame ----------------------------------------------------------------------------------------------

void HUD::UpdateBattle(float t) {
    // The battle part does nothing while no battlefield is on screen.
    if (!mBattle.BattleShown())
        return;
    VardMap& map = mBattle.Battle();
    // Every change of the speed shows on the buttons, whoever made it.
    if (mBattle.Speed() != mShownSpeed)
        UpdateSpeedButtons(mBattle.Speed());
    if (mSelected) {
        // The cast sprite is created once, only while a spell is armed and only if its animation
        // exists. It updates only while a spell is armed.
        if (!mSpellCast)
            if (const auto* frames = mBattle.View().Sprites().Animation(u"vard/spell_cast"))
                mSpellCast =
                    std::make_unique<VardAnimatedSprite>(frames, 0.0f, 0.0f, BattleView::kPictureFps, 1e30f);
        if (mSpellCast)
            mSpellCast->Update(t);
    }
    for (auto& button : mSpellButtons) {
        // The recharge and the tower flag are copied from the battle every frame before the
        // buttons update.
        button->remaining = map.SpellRecharge(button->spellId);
        button->mapHasTowers = !map.Towers().empty();
        button->Update(t);
    }
    // An armed spell is disarmed as soon as its button stops being clickable at its own centre.
    if (mSelected && !mSelected->Clickable(mSelected->centreX, mSelected->centreY))
        mSelected = nullptr;
    if (mActiveSpell)
        mActiveSpell->Update(t);
    if (mActiveButton)
        mActiveButton->Update(t);
}

void HUD::DrawBattle(render::Graphics& graphics) {
    VardMap& map = mBattle.Battle();
    BattleView& view = mBattle.View();
    // Drawing order is the field under the HUD, then the clipped glows and the cast sprite, the
    // HUD's own parts, the spell buttons and the armed spell's glow. The field over the HUD is
    // drawn last, after clipping is turned off.
    view.DrawUnderHud(graphics, map);
    // The glows of the active speed button and of an armed spell stay on the field as well.
    BattleView::ClipToField(graphics, map);
    graphics.SetColor(1, 1, 1, 1);
    if (mSelected && mSpellCast) {
        // The cast sprite follows the pointer position at the time of drawing.
        mSpellCast->MoveTo(static_cast<float>(mouseX), static_cast<float>(mouseY));
        mSpellCast->Draw(graphics);
    }
    if (mActiveButton)
        mActiveButton->Draw(graphics);
    HUDWindow::Draw(graphics);
    for (auto& button : mSpellButtons)
        button->Draw(graphics);
    if (mSelected && mActiveSpell)
        mActiveSpell->Draw(graphics);
    graphics.SetScissorOff();
    graphics.SetColor(1, 1, 1, 1);
    view.DrawOverHud(graphics, map);
    graphics.SetColor(1, 1, 1, 1);
}

// ---- clicks ---------------------------------------------------------------------------------------------

void HUD::BattleClick(int x, int y, bool toField) {
    VardMap& map = mBattle.Battle();
    // The tower flag is refreshed before the hit test, so Clickable sees towers built since the
    // last update.
    for (auto& button : mSpellButtons)
        button->mapHasTowers = !map.Towers().empty();
    float fx, fy;
    map.ToField(static_cast<float>(x), static_cast<float>(y), fx, fy);
    const int hit = HitIndex(x, y);
    // An armed spell casts at a click that hits no control, even when toField is false.
    if (mSelected && hit == -1) {
        CastSelected(fx, fy);
        return;
    }
    if (mSelected && hit == mSelected->index) {
        // A second click on the armed spell disarms it.
        mSelected = nullptr;
        return;
    }
    if (hit != -1) {
        // A uiBlock that is not 0 stops any spell selection. A hit of -2, or an index outside the
        // spell buttons, is swallowed: it neither selects a spell nor reaches the field.
        if (uiBlock != 0 || hit < 0 || hit >= static_cast<int>(mSpellButtons.size()))
            return;
        Select(*mSpellButtons[static_cast<size_t>(hit)], x, y);
        return;
    }
    // Only clicks that no control took reach the spots and towers.
    if (toField)
        RouteMapClick(fx, fy);
}

void HUD::RouteMapClick(float x, float y) {
    VardMap& map = mBattle.Battle();
    auto openMenu = [&](VardTowerMenu menu) {
        map.OpenMenu(std::move(menu));
        // Where its entries are, for whoever reads the log (the program tests click them).
        std::string entries;
        // Each entry is logged as key@x,y with coordinates rounded to whole field units.
        for (const auto& e : map.Menu()->entries)
            entries += " " + std::to_string(e.key) + "@" +
                       std::to_string(static_cast<int>(std::lround(e.x))) + "," +
                       std::to_string(static_cast<int>(std::lround(e.y)));
        TW_LOG(u"tower menu of spot %d:%s\n", map.Menu()->spotIndex, base::FromUtf8(entries));
        SoundTags::Instance().PlayTag(u"context_in");
        mBattle.TutorialEvent(u"tower_select");
    };
    // A menu already there: its own spot or tower closes it, another one takes it away at once.
    auto swapMenu = [&](bool own) {
        if (own) {
            if (map.StartClosingMenu())
                SoundTags::Instance().PlayTag(u"context_out");
        } else {
            map.CloseMenu();
        }
    };
    // Free spots are checked before towers, so a click near both goes to the spot. A spot counts
    // within 40 field units: an offset of (30, 30) is about 42.4 away and misses.
    for (size_t i = 0; i < map.Level().spots.size(); ++i) {
        const BuildSpot& spot = map.Level().spots[i];
        const int index = static_cast<int>(i);
        if (map.TowerOnSpot(index) >= 0 || std::hypot(spot.x - x, spot.y - y) > 40.0f)
            continue;
        if (map.Menu()) {
            // With a menu already open the click opens nothing new. The same spot's build menu
            // starts closing, and any other menu is closed at once.
            swapMenu(!map.Menu()->tower && map.Menu()->spotIndex == index);
            return;
        }
        // A spot that opens no menu still consumes the click, and the towers are not checked.
        if (!map.SpotOpensMenu(index))
            return;
        openMenu(spot.IsOpen() ? VardTowerMenu::Build(map, index) : VardTowerMenu::BuySpot(map, index));
        return;
    }
    for (const auto& tower : map.Towers()) {
        float px, py, pw, ph;
        // A tower is hit within 50 field units of its position or anywhere inside its picture's
        // rectangle. The first tower in the battle's order that is hit wins.
        const bool inPicture = BattleView::TowerPictureRect(*tower, px, py, pw, ph) && x >= px &&
                               x <= px + pw && y >= py && y <= py + ph;
        if (std::hypot(tower->x - x, tower->y - y) >= 50.0f && !inPicture)
            continue;
        if (map.Menu()) {
            swapMenu(map.Menu()->tower == tower.get());
            return;
        }
        openMenu(VardTowerMenu::ForTower(map, *tower));
        // The tutorial hears "tower_select_3" only for a tower whose spot stands exactly at the
        // marked coordinates.
        if (tower->spot->x == tutorial_events::kMarkedSpotX &&
            tower->spot->y == tutorial_events::kMarkedSpotY)
            mBattle.TutorialEvent(u"tower_select_3");
        return;
    }
}
