/*
 * Carries out the tutorial host's calls on the screen flow it holds by reference, so the flow must
 * outlive it. The level indices and battle speed are the flow's own fields, the blocks and spell
 * cooldowns go to the HUD, the purse and tutorial spot go to the battle map, and the hint parent
 * is the root layer of the flow's window.
 */
#include "Vard/Screens/Tutorial/FlowTutorialHost.h"

#include "Vard/Battle/VardMap.h"
#include "Vard/Screens/GameWindow.h"
#include "Vard/Screens/ScreenFlow.h"

int FlowTutorialHost::TutorialEpisode() const {
    return mFlow.episodeIndex;
}

int FlowTutorialHost::TutorialLevel() const {
    return mFlow.levelIndex;
}

void FlowTutorialHost::SetBattleSpeed(float speed) {
    mFlow.speed = speed;
}

void FlowTutorialHost::UpdateSpeedButtons() {
    // The buttons show whatever speed the flow holds at this moment, so this call comes after
    // SetBattleSpeed, as the pause command does.
    mFlow.Hud().UpdateSpeedButtons(mFlow.speed);
}

void FlowTutorialHost::SetShopBlock(int block) {
    mFlow.Hud().shopBlock = block;
}

void FlowTutorialHost::SetUIBlock(int block) {
    mFlow.Hud().uiBlock = block;
}

void FlowTutorialHost::AddGems(int gems) {
    // The wallet and the profile keep the player's gems; the battle counts what this level brought.
    mFlow.walletGems += gems;
    // The profile is set to the wallet's total rather than incremented, so the two stay equal.
    mFlow.Profile().SetGems(mFlow.walletGems);
    // The battle gets only this gain, which counts toward the level's result.
    mFlow.Battle().AddGems(gems);
}

void FlowTutorialHost::AddMoney(int coins) {
    mFlow.Battle().AddCoins(coins);
}

void FlowTutorialHost::SetTutorialSpot(int spot) {
    mFlow.Battle().SetTutorialSpot(spot);
}

void FlowTutorialHost::ResetSpellCooldowns() {
    mFlow.Hud().ResetSpellCooldowns();
}

void FlowTutorialHost::ResetBattleView() {
    VardMap& map = mFlow.Battle();
    // Scale 1 with zero offsets, so hint pictures laid out in screen coordinates line up with the
    // battlefield.
    map.SetView(1.0f, 0.0f, 0.0f);
}

layer::Layer* FlowTutorialHost::HintParent() {
    // With no window there is no parent, and the tutorial then attaches no hints.
    return mFlow.Window() ? mFlow.Window()->GetRootLayer() : nullptr;
}

void FlowTutorialHost::OpenSkipDialog() {
    mFlow.OpenTutorialCancelDialog();
}
