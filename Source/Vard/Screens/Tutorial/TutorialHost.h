#pragma once

namespace layer {
class Layer;
}
namespace render {
class Render;
}

// What the tutorial's commands and hints act on: the level being played, the battle speed and purse, the
// HUD's blocks, the battle's tutorial spot, the layer the hints are shown in and the skip question. The
// screen flow gives the real ones; tests give their own.
class TutorialHost {
public:
    virtual ~TutorialHost() = default;

    // The level being played, 0-based.
    virtual int TutorialEpisode() const = 0;
    virtual int TutorialLevel() const = 0;

    virtual void SetBattleSpeed(float speed) = 0;
    virtual void UpdateSpeedButtons() = 0;
    // While not 0 the shop takes no click.
    virtual void SetShopBlock(int block) = 0;
    // 0 every battle control; 1 play but not fast or spells; 2 only pause and options; a wave call at 0
    // and 3 only.
    virtual void SetUIBlock(int block) = 0;
    // The battle purse: gems (also counted for the level and written to the profile) and coins.
    virtual void AddGems(int gems) = 0;
    virtual void AddMoney(int coins) = 0;
    // While not -1 only the build spot with this index opens a build or buy menu.
    virtual void SetTutorialSpot(int spot) = 0;
    virtual void ResetSpellCooldowns() = 0;
    // The battle view goes back to scale 1 and no offset, so that hints meet what they point at.
    virtual void ResetBattleView() = 0;

    // The renderer the hints' pictures and font are made with; null: nothing is loaded.
    virtual render::Render* Renderer() = 0;
    // The layer the hints join as its last children, above every screen; null: nothing is shown.
    virtual layer::Layer* HintParent() = 0;
    // Asks whether the tutorial is to be skipped (the skip button was clicked).
    virtual void OpenSkipDialog() = 0;
};
