/*
 * Draws and times one spell button. The icon loaded at construction fixes the box's height, and
 * the HUD sets `remaining` and `mapHasTowers` from outside. Update turns a countdown that has run
 * out into a reset plus a one-shot flash effect. Draw picks the cooling look (the full icon, a
 * grey copy cropped from the top by the share left, and the seconds number) or the ready look (the
 * centred icon scaled by the hover pulse). Clickable and SetPulse both rest on Contains, so
 * changing the box changes hit-testing and hovering together.
 */
#include "Vard/Screens/Flow/HUDSpellButton.h"

#include <algorithm>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Screens/Kit/ScreenEffect.h"

namespace {

// Returns null for a null renderer, an empty path or a failed load. The rest of the class treats a
// null image as nothing to draw, so a failure costs only the picture.
std::unique_ptr<render::Image> LoadIcon(render::Render* renderer, const WString& path) {
    std::unique_ptr<render::Image> image;
    if (!renderer || path.empty())
        return image;
    if (renderer->CreateImage(path, nullptr, image) != TW_OK || !image) {
        TW_LOG_ERROR(u"spell icon '%s' is missing: its button is drawn without it\n", path);
        // On a failing status any image the call left behind is dropped, so null alone marks the
        // failure.
        image.reset();
    }
    return image;
}

}  // namespace

HUDSpellButton::HUDSpellButton(render::Render* renderer, int spellId_, int slot, const WString& slotName,
                               float centreX_, float centreY_, const WString& icon, const WString& greyIcon)
    : HUDButton(renderer), centreX(centreX_), centreY(centreY_), spellId(spellId_) {
    index = slot;
    command = slotName;
    mIcon = LoadIcon(renderer, icon);
    mGrey = LoadIcon(renderer, greyIcon);
    font = LoadScreenFont(renderer, screen_fonts::kWindow);
}

HUDSpellButton::~HUDSpellButton() = default;

float HUDSpellButton::Height() const {
    if (!mIcon || mIcon->Width() == 0)
        return kWidth;
    // Keeps the icon's aspect at the fixed 70 pixel width: a 100x140 icon gives 140 * 70 / 100 =
    // 98. Without a usable icon the box is square.
    return static_cast<float>(mIcon->Height()) * kWidth / static_cast<float>(mIcon->Width());
}

bool HUDSpellButton::Contains(float x, float y) const {
    const float h = Height();
    return x >= centreX - kWidth / 2 && x <= centreX + kWidth / 2 && y >= centreY - h / 2 &&
           y <= centreY + h / 2;
}

bool HUDSpellButton::Clickable(float x, float y) const {
    if (cooling || (spellId == 4 && !mapHasTowers))
        return false;
    return Contains(x, y);
}

void HUDSpellButton::SetPulse(float x, float y) {
    pulse = Contains(x, y);
}

// `cooldown` keeps the starting length so that Draw can turn `remaining` into a share. A length of
// zero draws as fully grey.
void HUDSpellButton::StartCooldown(float seconds) {
    cooling = true;
    remaining = seconds;
    cooldown = seconds;
}

void HUDSpellButton::ResetCooldown() {
    cooling = false;
    remaining = 0.0f;
}

void HUDSpellButton::Update(float t) {
    HUDButton::Update(t);
    // The countdown is not decremented here. Once the HUD has driven `remaining` to zero or below,
    // the button resets and starts its flash at its centre.
    if (cooling && remaining <= 0.0f) {
        ResetCooldown();
        mFlash = ScreenEffect::Start("blik_6", centreX, centreY, false);
    }
    // Hovering grows the scale by 0.5 per second up to 1.1; leaving shrinks it by 1 per second
    // back to 1.0. For example, 0.1 s of hover from 1.0 gives 1.05.
    pulseScale = pulse ? std::min(1.1f, pulseScale + t * 0.5f) : std::max(1.0f, pulseScale - t);
    if (mFlash) {
        mFlash->Update(t);
        // A finished flash is released here, so Draw only ever sees one that is still playing.
        if (mFlash->Finished())
            mFlash.reset();
    }
}

void HUDSpellButton::Draw(render::Graphics& graphics) {
    graphics.SetColor(1, 1, 1, 1);
    if (mIcon && mIcon->Width() > 0) {
        const float s = kWidth / static_cast<float>(mIcon->Width());
        const float w = static_cast<float>(mIcon->Width()), h = static_cast<float>(mIcon->Height());
        if (cooling) {
            graphics.DrawImage(mIcon.get()).Scale(s, s).Translate(centreX - w * s / 2, centreY - h * s / 2);
            // The share is remaining time over starting time, clamped to 0..1. With 3 s left of 12
            // it is 0.25, so the grey copy covers the top quarter of the icon.
            const float share = cooldown > 0.0f ? std::clamp(remaining / cooldown, 0.0f, 1.0f) : 1.0f;
            if (mGrey && share > 0.0f)
                graphics
                    .DrawImagePart(mGrey.get(), 0, 0, static_cast<float>(mGrey->Width()),
                                   static_cast<float>(mGrey->Height()) * share)
                    .Scale(s, s)
                    .Translate(centreX - w * s / 2, centreY - h * s / 2);
        } else {
            // When ready, spell 4 on a map without towers shows the grey icon, if one loaded, to
            // match Clickable's refusal.
            const render::Image* shown = spellId == 4 && !mapHasTowers && mGrey ? mGrey.get() : mIcon.get();
            auto request = graphics.DrawImage(shown);
            request->hAlign = render::kAlignCenter;
            request->vAlign = render::kAlignCenter;
            // Centre alignment makes the pulse grow around the button's centre instead of its top
            // left corner.
            request.Scale(s * pulseScale, s * pulseScale).Translate(centreX, centreY);
        }
    }
    // SecondsShown truncates remaining + 1, so 2.3 s left shows 3 and 0.4 s left shows 1.
    if (cooling)
        DrawTextCentred(graphics, font.Get(), base::FromUtf8(std::to_string(SecondsShown())), centreX,
                        centreY, 0.0f);
    if (mFlash)
        mFlash->Draw(graphics);
    graphics.SetColor(1, 1, 1, 1);
}
