#pragma once

#include <memory>
#include <vector>

#include "Vard/Screens/Kit/HUDButton.h"

// A window whose buttons are state buttons (one per sub-folder of its layout's "button" folder, labelled
// with the localised string named like the sub-folder): the menus and the modal prompts. The button under a
// pressed mouse shows its over picture; the one under the pointer pulses.
class HUDOverWindow : public HUDWindow {
public:
    using HUDWindow::HUDWindow;
    void Draw(render::Graphics& graphics) override;
    void Update(float t) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y) override;
    void MouseUp(int x, int y) override;
    // The command of the first state button that holds the point ("simple" plays); empty if none.
    WString CommandAt(int x, int y) override;
    bool FindCommandPoint(const std::vector<WString>& commands, float& x, float& y) override;

    // Index of the first state button that holds the point; -1 if none.
    int ButtonIndexAt(int x, int y) const;
    HUDButtonOver* FindOverButton(const WString& command);
    HUDButtonOver* OverButton(size_t index) {
        return index < overButtons.size() ? overButtons[index].get() : nullptr;
    }

protected:
    // Images, texts and state buttons of a layout; false (logged) when the layout is missing.
    bool LoadOverLayout(const WString& path);
    void DrawOverButtons(render::Graphics& graphics);

    std::vector<std::unique_ptr<HUDButtonOver>> overButtons;
};
