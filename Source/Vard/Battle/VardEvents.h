#pragma once

#include "Tarnwell/Core/Base/WString.h"

using base::WString;

// What the battle tells the world around it: sounds, particle effects, floating texts, tutorial events
// and HUD refreshes. The battle runs without any of them; the game shell and the screens fill them in,
// tests record them.
class BattleEvents {
public:
    virtual ~BattleEvents() = default;
    virtual void PlaySound(const WString& tag) { (void)tag; }
    // A named particle effect at a point; `loop` for effects that run until stopped. Returns a handle for
    // StopEffect (-1 when the effect is not kept).
    virtual int PlayEffect(const WString& name, float x, float y, bool loop) {
        (void)name, (void)x, (void)y, (void)loop;
        return -1;
    }
    virtual void StopEffect(int handle) { (void)handle; }
    // A small animated picture ("vard/mob_dot", "vard/mob_heal", ...) at a point.
    virtual void ShowPicture(const WString& name, float x, float y) { (void)name, (void)x, (void)y; }
    // A floating text: kind 2 the immune mark, kind 4 a coin amount.
    virtual void FloatingText(int kind, const WString& text, float x, float y) {
        (void)kind, (void)text, (void)x, (void)y;
    }
    // A tower upgrade changed a value by `percent` (key "towerUpgradeInfoRange", ...).
    virtual void UpgradeInfo(const WString& key, int percent) { (void)key, (void)percent; }
    virtual void TutorialEvent(const WString& name) { (void)name; }
    virtual void RefreshHud() {}
    // The level ended: won or lost.
    virtual void LevelEnded(bool won) { (void)won; }
};
