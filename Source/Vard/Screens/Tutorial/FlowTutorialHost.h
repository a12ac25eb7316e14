#pragma once

#include "Vard/Screens/Tutorial/TutorialHost.h"

class ScreenFlow;

// The tutorial's commands and hints on the real game: the flow's level and speed, the HUD's blocks, the
// battle's purse and tutorial spot, the root game window's layer and its modal dialog.
class FlowTutorialHost : public TutorialHost {
public:
    explicit FlowTutorialHost(ScreenFlow& flow) : mFlow(flow) {}

    int TutorialEpisode() const override;
    int TutorialLevel() const override;
    void SetBattleSpeed(float speed) override;
    void UpdateSpeedButtons() override;
    void SetShopBlock(int block) override;
    void SetUIBlock(int block) override;
    void AddGems(int gems) override;
    void AddMoney(int coins) override;
    void SetTutorialSpot(int spot) override;
    void ResetSpellCooldowns() override;
    void ResetBattleView() override;
    render::Render* Renderer() override;
    layer::Layer* HintParent() override;
    void OpenSkipDialog() override;

private:
    ScreenFlow& mFlow;
};
