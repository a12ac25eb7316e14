/*
 * Shows the logos named by the list file one after another, each fading in, showing and fading
 * out. ParseList gives the names, and the constructor makes one entry per name even when its image
 * fails. Update advances the current entry's phases, moves on at phase 3 and clears alive after
 * the last logo. A press skips to the next logo through CommandAt and OwnCommand, and closing
 * sends the logos-done command.
 */
#include "Vard/Screens/Windows/VardSplashScreens.h"

#include <algorithm>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Screens/Kit/ScreenServices.h"
#include "Vard/Screens/Windows/HUDMainMenu.h"
#include "Vard/Shell/SoundSystem.h"

void VardSplashScreens::SplashEntry::Update(float dt) {
    time += dt;
    // Phases 0 and 2 last 0.5 s and phase 1 lasts 1.5 s, 2.5 s per logo; time restarts at 0 on
    // each change, which drops the overshoot.
    const float length = phase == 1 ? 1.5f : 0.5f;
    if (phase < 3 && time > length) {
        ++phase;
        time = 0;
    }
}

std::vector<WString> VardSplashScreens::ParseList(const std::string& text) {
    std::vector<WString> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line;
        // Every space on the line is removed, not only those at its ends.
        for (size_t i = start; i < end; ++i)
            if (text[i] != ' ')
                line.push_back(text[i]);
        start = end + 1;
        if (line.empty())
            continue;
        // Field 2 (after the first ";") lists the logos, split on ",".
        const size_t semicolon = line.find(';');
        if (semicolon == std::string::npos)
            continue;
        std::string field = line.substr(semicolon + 1);
        // Only the text between the first and second ";" is used: "a; x , y ;z" gives x and y.
        field = field.substr(0, field.find(';'));
        size_t from = 0;
        while (from <= field.size()) {
            size_t comma = field.find(',', from);
            if (comma == std::string::npos)
                comma = field.size();
            std::string part = field.substr(from, comma - from);
            // A trailing carriage return is dropped, so CRLF files give the same names.
            if (!part.empty() && part.back() == '\r')
                part.pop_back();
            if (!part.empty())
                names.push_back(base::FromUtf8(part));
            from = comma + 1;
        }
    }
    return names;
}

VardSplashScreens::VardSplashScreens(ScreenServices& screens)
    : HUDWindow(&screens.Host()), mScreens(screens) {
    const std::string text = file::ReadTextFile(kList);
    if (text.empty())
        TW_LOG_ERROR(u"%s is missing or empty: no logos are shown\n", kList);
    render::Render* renderer = Renderer();
    for (const WString& name : ParseList(text)) {
        auto entry = std::make_unique<SplashEntry>();
        if (renderer && renderer->CreateImage(u"logo/" + name, nullptr, entry->image) != TW_OK)
            TW_LOG_ERROR(u"The logo 'logo/%s' cannot be made; its time passes in black\n", name);
        mEntries.push_back(std::move(entry));
    }
    SoundTags::Instance().PlayMusicTrack(HUDMainMenu::kMusic);
}

VardSplashScreens::~VardSplashScreens() = default;

void VardSplashScreens::Update(float t) {
    if (alive == 0)
        return;
    if (mCurrent < mEntries.size()) {
        mEntries[mCurrent]->Update(t);
        if (mEntries[mCurrent]->phase == 3)
            ++mCurrent;
    }
    // With no entries, the first call clears alive.
    if (mCurrent >= mEntries.size())
        alive = 0;
}

void VardSplashScreens::Draw(render::Graphics& graphics) {
    if (mCurrent >= mEntries.size())
        return;
    const SplashEntry& entry = *mEntries[mCurrent];
    float cx = 0, cy = 0;
    ViewCentre(cx, cy);
    if (entry.image) {
        auto request = graphics.DrawImage(entry.image.get());
        request->hAlign = render::kAlignCenter;
        request->vAlign = render::kAlignCenter;
        request.Translate(cx, cy);
    }
    // The alpha of the black cover is 1 − 2t while fading in and 2t while fading out, so at t =
    // 0.25 in phase 0 it is 0.5.
    float cover = entry.phase == 0 ? 1.0f - 2.0f * entry.time : entry.phase == 2 ? 2.0f * entry.time : 0.0f;
    if (cover > 0.0f) {
        graphics.SetColor(0, 0, 0, std::min(cover, 1.0f));
        graphics.DrawRect(-512, -512, 2048, 2048);
    }
    graphics.SetColor(1, 1, 1, 1);
}

WString VardSplashScreens::CommandAt(int, int) {
    // Every press gives a command, wherever it lands.
    return mCurrent + 1 >= mEntries.size() ? WString(u"done") : WString(u"next");
}

bool VardSplashScreens::OwnCommand(const WString& command) {
    // Every command moves on; returning false for "done" lets it go on to the flow, and the next
    // Update sees mCurrent past the end.
    ++mCurrent;
    return command != u"done";
}

void VardSplashScreens::OnClosed() {
    mScreens.Command(kCommandLogosDone);
}
