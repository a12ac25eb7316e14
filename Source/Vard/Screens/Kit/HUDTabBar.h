#pragma once

#include <memory>
#include <vector>

#include "Vard/Screens/Kit/HUDWindow.h"

// A row of tabs over a screen: the pictures "tabs/up_button_ac" (the selected tab, in front) and
// "tabs/up_button_in" (the others) of the screen's layout, the first tab at x 300 and each next one 200 to
// the right, all with their bottom edge on the bottom edge of "tabs/up_button_ac". Each carries a
// localised label; a disabled tab is dimmed and takes no press.
class HUDTabBar {
public:
    static constexpr float kFirstX = 300.0f;
    static constexpr float kStep = 200.0f;

    // The pictures from the layout and one tab per label key; `selected` is shown active.
    void Build(render::Render* renderer, layer::ImageContainer& layout,
               const std::vector<const char*>& labelKeys, int selected);

    // The enabled tab under the point (bounds included), or -1.
    int Hit(int x, int y) const;
    // The pointer's place: the tab under it is highlighted.
    void MouseMove(int x, int y);
    void Update(float t);
    void Draw(render::Graphics& graphics);

    void SetEnabled(int tab, bool enabled);
    bool Enabled(int tab) const;
    void Select(int tab) { selected = tab; }
    int Count() const { return static_cast<int>(mTabs.size()); }
    // The rectangle of a tab (x, y, width, height); false for a tab that does not exist.
    bool TabRect(int tab, float& x, float& y, float& w, float& h) const;

    int selected = 0;

private:
    struct Tab {
        WString label;
        bool enabled = true;
        bool hovered = false;
        float glow = 0.0f;  // 0..1, follows the hover
    };
    std::vector<Tab> mTabs;
    std::unique_ptr<VardFrameEntry> mActive;
    std::unique_ptr<VardFrameEntry> mInactive;
    FontHandle mFont;
};
