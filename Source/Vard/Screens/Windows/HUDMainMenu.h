#pragma once

#include <memory>
#include <vector>

#include "Vard/Screens/Kit/HUDOverWindow.h"
#include "Vard/Screens/Kit/ScreenEffect.h"

class ScreenServices;

// The hub: play, shop, options, quit, and the greeting that names the player; the bottom band of the screen
// opens the profiles.
class HUDMainMenu : public HUDOverWindow {
public:
    static constexpr char16_t kLayout[] = u"vard/main_menu";
    static constexpr char16_t kMusic[] = u"vard/data/music/main_menu.ogg";

    explicit HUDMainMenu(ScreenServices& screens);
    ~HUDMainMenu() override;
    bool MayRest() const override { return true; }

    void Refresh() override;
    void Update(float t) override;
    void Draw(render::Graphics& graphics) override;
    WString CommandAt(int x, int y) override;
    // The bottom band opens the profiles without a click sound.
    const char16_t* CommandSound(const WString& command) const override;

private:
    ScreenServices& mScreens;
    std::vector<std::unique_ptr<ScreenEffect>> mEffects;
    bool mDrawn = false;
};
