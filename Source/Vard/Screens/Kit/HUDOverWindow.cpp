/*
 * Loads a window's images, texts and state buttons from one layout and routes the mouse to those
 * buttons. Each button folder gives one HUDButtonOver, whose `index` is its place in
 * `overButtons`. A mouse-move sets pulses, and a mouse-down or mouse-up sets or clears the over
 * state. The hit queries return the first button, in folder order, that holds the point.
 */
#include "Vard/Screens/Kit/HUDOverWindow.h"

#include <algorithm>

#include "Tarnwell/Core/Layer/ImageContainer.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Vard/Screens/Kit/GameHost.h"
#include "Vard/Shell/LocalStrings.h"
#include "Vard/Shell/SoundSystem.h"

bool HUDOverWindow::LoadOverLayout(const WString& path) {
    std::unique_ptr<layer::ImageContainer> layout = OpenScreenLayout(path);
    if (!layout)
        return false;
    // Only images and texts: the "button" folder is read below as state buttons, never as generic
    // buttons.
    BuildImagesAndTexts(*layout, false);
    render::Render* renderer = Renderer();
    std::vector<WString> folders;
    layout->ListSubfolders(u"button", folders);
    if (folders.empty()) {
        // A PSD file lists no folders: its button folders come from its entries, in layer order.
        std::vector<WString> entries;
        layout->ListEntries(u"button", true, entries, false);
        for (const WString& entry : entries) {
            // The entry "button/b2_play/pos" gives from = 7 and the folder "b2_play". An entry
            // with no slash gives from = 0 (npos + 1 wraps), and one with no second slash gives to
            // = npos; both are skipped.
            const size_t from = entry.find(u'/') + 1, to = entry.find(u'/', from);
            if (from == 0 || to == WString::npos)
                continue;
            const WString folder = entry.substr(from, to - from);
            // Several entries share one folder, and the first one seen keeps its place, so folders
            // follow entry order.
            if (std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(folder);
        }
    }
    for (const WString& folder : folders) {
        auto button = std::make_unique<HUDButtonOver>(renderer);
        if (!button->Build(*layout, folder, renderer))
            continue;
        // The index is set after failed builds are skipped, so indices stay dense and match
        // OverButton.
        button->index = static_cast<int>(overButtons.size());
        // Buttons without a label place need no text (and no lookup that would report a missing key).
        if (button->hasLabel)
            button->label = LocalStrings::Instance().GetString(folder);
        overButtons.push_back(std::move(button));
    }
    return true;
}

void HUDOverWindow::DrawOverButtons(render::Graphics& graphics) {
    for (auto& button : overButtons)
        button->Draw(graphics);
    graphics.SetColor(1, 1, 1, 1);
}

void HUDOverWindow::Draw(render::Graphics& graphics) {
    HUDWindow::Draw(graphics);
    DrawOverButtons(graphics);
}

void HUDOverWindow::Update(float t) {
    HUDWindow::Update(t);
    for (auto& button : overButtons)
        button->Update(t);
}

void HUDOverWindow::MouseMove(int x, int y) {
    HUDWindow::MouseMove(x, y);
    for (auto& button : overButtons)
        button->SetPulse(static_cast<float>(x), static_cast<float>(y));
}

void HUDOverWindow::MouseDown(int x, int y) {
    // Each state button is set, so only those under the point turn over and the rest go back to
    // normal.
    for (auto& button : overButtons)
        button->SetState(static_cast<float>(x), static_cast<float>(y));
}

void HUDOverWindow::MouseUp(int x, int y) {
    // Release clears every button, wherever the point is.
    for (auto& button : overButtons)
        button->ClearState(static_cast<float>(x), static_cast<float>(y));
}

int HUDOverWindow::ButtonIndexAt(int x, int y) const {
    for (size_t i = 0; i < overButtons.size(); ++i)
        if (overButtons[i]->Contains(static_cast<float>(x), static_cast<float>(y)))
            return static_cast<int>(i);
    return -1;
}

WString HUDOverWindow::CommandAt(int x, int y) {
    const int i = ButtonIndexAt(x, y);
    if (i < 0)
        return WString();
    return overButtons[static_cast<size_t>(i)]->command;
}

bool HUDOverWindow::FindCommandPoint(const std::vector<WString>& commands, float& x, float& y) {
    for (const auto& button : overButtons) {
        const VardFrameEntry* frame = button->Current();
        // Disabled buttons and buttons without a frame are passed over, as Contains does. The
        // point is the centre of the current frame moved by shiftX, which is where a click lands.
        if (!button->enabled || !frame ||
            std::find(commands.begin(), commands.end(), button->command) == commands.end())
            continue;
        x = frame->CentreX() + button->shiftX;
        y = frame->CentreY();
        return true;
    }
    // The generic buttons are searched only when no state button has one of the commands.
    return HUDWindow::FindCommandPoint(commands, x, y);
}

HUDButtonOver* HUDOverWindow::FindOverButton(const WString& command) {
    for (auto& button : overButtons)
        if (button->command == command)
            return button.get();
    return nullptr;
}
