/*
 * A HUD button that runs a stored callback when a click lands inside it; an empty callback makes
 * clicks do nothing.
 */
#include "Vard/Screens/Tutorial/TutorialButton.h"

#include <utility>

TutorialButton::TutorialButton(render::Render* renderer, const VardFrameEntry& first,
                               const VardFrameEntry& second, const WString& label,
                               std::function<void()> pressed)
    : HUDLayerButton(renderer, first, second, label), mPressed(std::move(pressed)) {}

void TutorialButton::Click(float x, float y) {
    if (Inside(x, y) && mPressed)
        mPressed();
}
