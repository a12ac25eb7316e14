/*
 * Two in-game windows. HUDIngameMenu loads its layout with the large font, copies the
 * "main_menu_ico" image out of the layout and hides it there, then draws the copy itself after the
 * window, offset by the window origin. HUDLevelName shows the episode and level names over the
 * view in three timed phases (fade in, hold for 2 s, fade out over 0.5 s) and then sets alive to
 * 0.
 */
#include "Vard/Screens/Windows/HUDScreens.h"

#include <algorithm>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Shell/LocalStrings.h"

HUDIngameMenu::HUDIngameMenu(ScreenServices& screens) : HUDOverWindow(&screens.Host()) {
    LoadOverLayout(kLayout);
    font = LoadScreenFont(Renderer(), screen_fonts::kLarge);
    SetText(u"caption", LocalStrings::Instance().GetString("ingame_caption"));
    if (VardFrameEntry* icon = FindImage(u"main_menu_ico")) {
        mIcon = *icon;
        // Hidden so the base Draw does not paint it; Draw paints the copy at the window origin
        // instead.
        icon->visible = false;
    }
}

void HUDIngameMenu::Draw(render::Graphics& graphics) {
    HUDOverWindow::Draw(graphics);
    if (mIcon.texture) {
        auto request = graphics.DrawImage(mIcon.texture.get());
        request.Translate(mIcon.x + static_cast<float>(originX), mIcon.y + static_cast<float>(originY));
    }
}

HUDLevelName::HUDLevelName(ScreenServices& screens) : HUDWindow(&screens.Host()) {
    LocalStrings& strings = LocalStrings::Instance();
    const std::string number = std::to_string(screens.Episode());
    // The key is "episode" or, on the hardcore tab, "episodeHardcore", followed by the episode
    // number as given.
    mEpisode = strings.GetString((screens.Tab() == 3 ? "episodeHardcore" : "episode") + number);
    // The level is shown counted from 1.
    mLevel = strings.GetString("level_d") + u" " + base::FromUtf8(std::to_string(screens.Level() + 1));
    largeFont = LoadScreenFont(Renderer(), screen_fonts::kLarge);
}

void HUDLevelName::Update(float t) {
    HUDWindow::Update(t);
    // When the timer runs out the phase advances, and after phase 2 the window ends.
    timer -= t;
    if (timer >= 0.0f)
        return;
    if (phase == 0) {
        phase = 1;
        timer = 2.0f;
    } else if (phase == 1) {
        phase = 2;
        timer = 0.5f;
    } else {
        alive = 0;
    }
}

void HUDLevelName::Draw(render::Graphics& graphics) {
    // Nothing is drawn between a timer running out and the update that starts the next phase.
    if (timer < 0.0f)
        return;
    // Phase 0 rises as the timer falls (timer 0.25 gives 0.5), phase 1 is full, and phase 2 falls
    // from 1 at 0.5 s left to 0; the result is clamped to 0..1.
    const float alpha = phase == 0 ? 1.0f - 2.0f * timer : phase == 1 ? 1.0f : 2.0f * timer;
    float cx = 0, cy = 0;
    ViewCentre(cx, cy);
    graphics.SetColor(1, 1, 1, std::clamp(alpha, 0.0f, 1.0f));
    DrawTextCentred(graphics, largeFont.Get(), mEpisode, cx, cy - 25.0f, 0.0f);
    DrawTextCentred(graphics, font.Get(), mLevel, cx, cy + 25.0f, 0.0f);
    graphics.SetColor(1, 1, 1, 1);
}
