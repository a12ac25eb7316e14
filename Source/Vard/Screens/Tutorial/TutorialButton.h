#pragma once

#include <functional>

#include "Vard/Screens/Kit/HUDLayerButton.h"

// The tutorial's skip button, shown with every hint: a click inside its first picture calls `pressed` (the
// tutorial then stops its hints reacting and asks whether the whole tutorial is to be skipped).
class TutorialButton : public HUDLayerButton {
public:
    TutorialButton(render::Render* renderer, const VardFrameEntry& first, const VardFrameEntry& second,
                   const WString& label, std::function<void()> pressed);
    void Click(float x, float y) override;

private:
    std::function<void()> mPressed;
};
