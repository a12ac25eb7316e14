/*
 * Keeps a row of tabs that share the active and inactive pictures of one layout and a window font.
 * Build loads these and one localised label per key. TabRect places tab i at x = 300 + 200·i and
 * at the active picture's y; Hit and Draw both go through it, so without an active picture no tab
 * is hit or drawn. MouseMove sets hover flags, Update turns them into a glow, and Draw paints each
 * tab from its glow, enabled flag and selection.
 */
#include "Vard/Screens/Kit/HUDTabBar.h"

#include <algorithm>

#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Shell/LocalStrings.h"

void HUDTabBar::Build(render::Render* renderer, layer::ImageContainer& layout,
                      const std::vector<const char*>& labelKeys, int selected_) {
    mActive = LoadScreenFrame(layout, u"tabs/up_button_ac", renderer);
    mInactive = LoadScreenFrame(layout, u"tabs/up_button_in", renderer);
    mFont = LoadScreenFont(renderer, screen_fonts::kWindow);
    // Rebuilding drops the old tabs along with their enabled flags, so after a second Build every
    // tab is enabled again.
    mTabs.clear();
    for (const char* key : labelKeys) {
        Tab tab;
        tab.label = LocalStrings::Instance().GetString(key);
        mTabs.push_back(tab);
    }
    selected = selected_;
}

bool HUDTabBar::TabRect(int tab, float& x, float& y, float& w, float& h) const {
    // Without the active picture no tab has a size, so Hit and Draw then treat every tab as
    // missing.
    if (tab < 0 || tab >= Count() || !mActive)
        return false;
    w = mActive->width;
    h = mActive->height;
    // Tab 2 starts at 300 + 200·2 = 700. The width comes from the picture, so pictures wider than
    // 200 overlap their neighbours.
    x = kFirstX + kStep * static_cast<float>(tab);
    y = mActive->y;
    return true;
}

int HUDTabBar::Hit(int x, int y) const {
    for (int i = 0; i < Count(); ++i) {
        float tx = 0, ty = 0, tw = 0, th = 0;
        if (mTabs[static_cast<size_t>(i)].enabled && TabRect(i, tx, ty, tw, th) && x >= tx && x <= tx + tw &&
            y >= ty && y <= ty + th)
            return i;
    }
    return -1;
}

void HUDTabBar::MouseMove(int x, int y) {
    const int hit = Hit(x, y);
    for (int i = 0; i < Count(); ++i)
        mTabs[static_cast<size_t>(i)].hovered = i == hit && i != selected;
}

void HUDTabBar::Update(float t) {
    for (Tab& tab : mTabs)
        tab.glow = tab.hovered ? std::min(1.0f, tab.glow + t * 4.0f) : std::max(0.0f, tab.glow - t * 4.0f);
}

void HUDTabBar::SetEnabled(int tab, bool enabled) {
    if (tab >= 0 && tab < Count())
        mTabs[static_cast<size_t>(tab)].enabled = enabled;
}

bool HUDTabBar::Enabled(int tab) const {
    return tab >= 0 && tab < Count() && mTabs[static_cast<size_t>(tab)].enabled;
}

void HUDTabBar::Draw(render::Graphics& graphics) {
    auto drawTab = [&](int i) {
        float x = 0, y = 0, w = 0, h = 0;
        if (!TabRect(i, x, y, w, h))
            return;
        const Tab& tab = mTabs[static_cast<size_t>(i)];
        const bool active = i == selected;
        const VardFrameEntry* picture = active ? mActive.get() : mInactive.get();
        const float alpha = tab.enabled ? 1.0f : 0.45f;
        // Unselected tabs range from brightness 0.8 to 1.0 at full glow; a glow of 0.5 gives 0.9.
        const float light = active ? 1.0f : 0.8f + 0.2f * tab.glow;
        graphics.SetColor(light, light, light, alpha);
        if (picture)
            picture->DrawCentred(graphics, x + w * 0.5f, y + h * 0.5f, 1.0f);
        graphics.SetColor(active ? 1.0f : 0.85f, active ? 0.95f : 0.85f, active ? 0.8f : 0.85f, alpha);
        DrawTextCentred(graphics, mFont.Get(), tab.label, x + w * 0.5f, y + h * 0.5f + 2.0f, 0.0f, 0.8f);
    };
    // The selected tab is drawn last so it lies over its neighbours; a selected index out of range
    // draws nothing, because TabRect refuses it.
    for (int i = 0; i < Count(); ++i)
        if (i != selected)
            drawTab(i);
    drawTab(selected);
    graphics.SetColor(1, 1, 1, 1);
}
