#pragma once

#include "Vard/Screens/HUDLayerButton.h"

class VardTutorial;

// The tutorial's skip button, shown with every hint: a click inside its first picture stops the hints
// reacting and asks whether the whole tutorial is to be skipped.
class TutorialButton : public HUDLayerButton {
public:
    TutorialButton(VardTutorial& tutorial, render::Render* renderer, const VardFrameEntry& first,
                   const VardFrameEntry& second, const WString& label);
    void Click(float x, float y) override;

private:
    VardTutorial& mTutorial;
};
