/*
 * The main menu window: it plays the menu music, loads its layout, starts four screen effects at
 * fixed points and fills in the greeting with the player's name. Update passes the pointer
 * position to the base window before advancing the effects, and Draw paints the window and then
 * the effects on top. CommandAt maps the bottom band of the screen to "profile" ahead of the
 * layout's own commands, and CommandSound gives that command no sound.
 */
#include "Vard/Screens/Windows/HUDMainMenu.h"

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Base/Timer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/Profiles.h"
#include "Vard/Shell/SoundSystem.h"

HUDMainMenu::HUDMainMenu(ScreenServices& screens) : HUDOverWindow(&screens.Host()), mScreens(screens) {
    SoundTags::Instance().PlayMusicTrack(kMusic);
    LoadOverLayout(kLayout);
    struct Place {
        const char* name;
        float x, y;
    };
    // An effect that fails to start comes back null and is left out.
    for (const Place& p : {Place{"fog_01", 401, 263}, Place{"blik_1", 335, 28}, Place{"blik_2", 509, 100},
                           Place{"blik_4", 366, 640}})
        if (auto effect = ScreenEffect::Start(p.name, p.x, p.y, true))
            mEffects.push_back(std::move(effect));
    // Fills the greeting before the first draw.
    Refresh();
    // Only the English texts ship.
    SetImageVisible(u"ru", false);
    SetImageVisible(u"en", true);
    file::Profiles& profiles = file::Profiles::Instance();
    // The damaged flag is cleared after the message so the next menu does not repeat it.
    if (profiles.IsDamaged()) {
        screens.ShowMessageBox("profile_corrupt", WString());
        profiles.ClearDamaged();
    }
}

HUDMainMenu::~HUDMainMenu() = default;

void HUDMainMenu::Refresh() {
    LocalStrings& strings = LocalStrings::Instance();
    const WString name =
        mScreens.HasProfileName() ? mScreens.CurrentProfileName() : strings.GetString("unnamed_player");
    SetText(u"greet", strings.GetString("greet_1") + name + strings.GetString("greet_2"));
}

void HUDMainMenu::Update(float t) {
    // The pointer is read before the base update so hover uses its current position.
    mScreens.PointerPosition(mouseX, mouseY);
    HUDOverWindow::Update(t);
    for (auto& effect : mEffects)
        effect->Update(t);
}

void HUDMainMenu::Draw(render::Graphics& graphics) {
    // Logged only on the first draw.
    if (!mDrawn) {
        mDrawn = true;
        // After a start with the logos, how long the start took: to the first picture of the menu.
        const double seconds = base::SecondsSinceProcessStart();
        // A negative value is logged without a time.
        if (seconds >= 0.0)
            TW_LOG(u"The main menu is on screen, %.2f s after the program started\n", seconds);
        else
            TW_LOG(u"The main menu is on screen\n");
    }
    HUDOverWindow::Draw(graphics);
    for (auto& effect : mEffects)
        effect->Draw(graphics);
    graphics.SetColor(1, 1, 1, 1);
}

WString HUDMainMenu::CommandAt(int x, int y) {
    // The whole bottom band opens the profiles.
    if (y >= 721 && y <= 1023)
        return u"profile";
    return HUDOverWindow::CommandAt(x, y);
}

const char16_t* HUDMainMenu::CommandSound(const WString& command) const {
    // Null means no sound for "profile"; every other command keeps the base sound.
    return command == u"profile" ? nullptr : HUDOverWindow::CommandSound(command);
}
