#pragma once

#include "Tarnwell/Core/Base/WString.h"

class BattleView;
class VardMap;

using base::WString;

// What the HUD's battle part asks of the flow beside what every window may ask: the battle and its pictures,
// the speed it runs at, and the tutorial's ear for what the player does with the battle's controls.
class BattleScreen {
public:
    virtual ~BattleScreen() = default;

    virtual VardMap& Battle() = 0;
    virtual BattleView& View() = 0;
    // 0 paused, 1 normal, 2 fast.
    virtual float Speed() const = 0;
    // A level's battlefield is on screen: from its start until a menu screen replaces it.
    virtual bool BattleShown() const = 0;
    // A game event for the tutorial (see the tutorial's event list).
    virtual void TutorialEvent(const WString& name) = 0;
};
