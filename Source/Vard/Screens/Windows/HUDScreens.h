#pragma once

#include "Vard/Screens/Windows/HUDModal.h"

class ScreenServices;

// The in-game menu: resume, restart, levels, main menu, options.
class HUDIngameMenu : public HUDOverWindow {
public:
    static constexpr char16_t kLayout[] = u"vard/data/ingame";

    explicit HUDIngameMenu(ScreenServices& screens);
    void Draw(render::Graphics& graphics) override;

private:
    VardFrameEntry mIcon;
};

// The episode and level names over the battlefield at a level's start: half a second fading in, two seconds
// shown, half a second fading out.
class HUDLevelName : public HUDWindow {
public:
    explicit HUDLevelName(ScreenServices& screens);
    void Update(float t) override;
    void Draw(render::Graphics& graphics) override;

    int phase = 0;
    float timer = 0.5f;

private:
    WString mEpisode;
    WString mLevel;
};
