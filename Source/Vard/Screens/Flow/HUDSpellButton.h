#pragma once

#include <memory>

#include "Vard/Screens/Kit/HUDButton.h"

namespace render {
class Image;
}
class ScreenEffect;

// One spell button of the battle HUD: the spell's icon in a spell slot, greyed from the top while the spell
// recharges, with the whole seconds left on it; a flash when the recharge ends.
class HUDSpellButton : public HUDButton {
public:
    static constexpr float kWidth = 70.0f;

    // `icon` and `greyIcon` are texture paths (the spell sheet's); a missing one is logged and not drawn.
    HUDSpellButton(render::Render* renderer, int spellId, int slot, const WString& slotName, float centreX,
                   float centreY, const WString& icon, const WString& greyIcon);
    ~HUDSpellButton() override;

    void Draw(render::Graphics& graphics) override;
    // The recharge counts down in the battle: `remaining` is set from it before each update.
    void Update(float t) override;
    // Inclusive bounds of the 70 pixel wide box.
    bool Contains(float x, float y) const override;
    // Not while recharging, and the spell 4 (it boosts towers) not while the map has no tower.
    bool Clickable(float x, float y) const override;
    void SetPulse(float x, float y) override;

    void StartCooldown(float seconds);
    void ResetCooldown();
    float Height() const;
    // The whole seconds the number on a recharging button shows.
    int SecondsShown() const { return static_cast<int>(remaining + 1.0f); }

    float remaining = 0.0f;
    float cooldown = 0.0f;  // the recharge it started with
    bool cooling = false;
    float centreX, centreY;
    int spellId;
    bool mapHasTowers = true;  // set by the HUD before clicks are asked

private:
    std::unique_ptr<render::Image> mIcon;
    std::unique_ptr<render::Image> mGrey;
    std::unique_ptr<ScreenEffect> mFlash;
};
