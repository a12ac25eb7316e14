#include "Vard/Screens/Tutorial/TutorialButton.h"

#include "Vard/Screens/Tutorial/VardTutorial.h"

TutorialButton::TutorialButton(VardTutorial& tutorial, render::Render* renderer, const VardFrameEntry& first,
                               const VardFrameEntry& second, const WString& label)
    : HUDLayerButton(renderer, first, second, label), mTutorial(tutorial) {}

void TutorialButton::Click(float x, float y) {
    if (!Inside(x, y))
        return;
    mTutorial.SetHintsActive(false);
    mTutorial.Host().OpenSkipDialog();
}
