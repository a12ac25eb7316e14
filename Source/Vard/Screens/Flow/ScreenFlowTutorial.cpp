// The tutorial's commands and hints on the real game: the flow's level and speed, the HUD's blocks, the
// battle's purse and tutorial spot, the root window's layer and its modal window.
#include "Vard/Screens/Flow/ScreenFlow.h"

#include "Vard/Battle/VardMap.h"
#include "Vard/Screens/Flow/RootWindow.h"
#include "Vard/Screens/Kit/GameHost.h"

int ScreenFlow::TutorialEpisode() const {
    return episodeIndex;
}

int ScreenFlow::TutorialLevel() const {
    return levelIndex;
}

void ScreenFlow::SetBattleSpeed(float newSpeed) {
    speed = newSpeed;
}

void ScreenFlow::UpdateSpeedButtons() {
    mHud->UpdateSpeedButtons(speed);
}

void ScreenFlow::SetShopBlock(int block) {
    mHud->shopBlock = block;
}

void ScreenFlow::SetUIBlock(int block) {
    mHud->uiBlock = block;
}

void ScreenFlow::AddGems(int gems) {
    // The wallet and the profile keep the player's gems; the battle counts what this level brought.
    walletGems += gems;
    mProfile.SetGems(walletGems);
    Battle().AddGems(gems);
}

void ScreenFlow::AddMoney(int coins) {
    Battle().AddCoins(coins);
}

void ScreenFlow::SetTutorialSpot(int spot) {
    Battle().SetTutorialSpot(spot);
}

void ScreenFlow::ResetSpellCooldowns() {
    mHud->ResetSpellCooldowns();
}

void ScreenFlow::ResetBattleView() {
    VardMap& map = Battle();
    map.SetView(1.0f, 0.0f, 0.0f);
}

render::Render* ScreenFlow::Renderer() {
    return mHost.Renderer();
}

layer::Layer* ScreenFlow::HintParent() {
    return mWindow.HintLayer();
}

void ScreenFlow::OpenSkipDialog() {
    OpenTutorialCancelDialog();
}
