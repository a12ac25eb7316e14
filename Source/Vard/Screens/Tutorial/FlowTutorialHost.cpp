#include "Vard/Screens/Tutorial/FlowTutorialHost.h"

#include "Vard/Battle/VardMap.h"
#include "Vard/Screens/GameHost.h"
#include "Vard/Screens/RootWindow.h"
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
    mFlow.Profile().SetGems(mFlow.walletGems);
    mFlow.Battle().score.AddGems(gems);
}

void FlowTutorialHost::AddMoney(int coins) {
    mFlow.Battle().score.AddCoins(coins);
}

void FlowTutorialHost::SetTutorialSpot(int spot) {
    mFlow.Battle().tutorialSpot = spot;
}

void FlowTutorialHost::ResetSpellCooldowns() {
    mFlow.Hud().ResetSpellCooldowns();
}

void FlowTutorialHost::ResetBattleView() {
    VardMap& map = mFlow.Battle();
    map.viewScale = 1.0f;
    map.viewOffsetX = map.viewOffsetY = 0.0f;
}

render::Render* FlowTutorialHost::Renderer() {
    return mFlow.Host().Renderer();
}

layer::Layer* FlowTutorialHost::HintParent() {
    return mFlow.Window().HintLayer();
}

void FlowTutorialHost::OpenSkipDialog() {
    mFlow.OpenTutorialCancelDialog();
}
