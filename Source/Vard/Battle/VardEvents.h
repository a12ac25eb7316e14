#pragma once

#include <vector>

#include "Tarnwell/Core/Base/WString.h"
#include "Vard/Battle/EnemyHandle.h"

using base::WString;

// How a particle effect is played: once or until stopped, its emitter turned by an angle in degrees, and
// the speed of its own time.
struct EffectParams {
    bool loop = false;
    float angle = 0.0f;
    float timeScale = 1.0f;
};

// What the battle tells the world around it: sounds, particle effects, pictures, floating texts, tutorial
// events and HUD refreshes. The battle runs without any of them; the game shell and the screens fill them
// in, tests record them.
class BattleEvents {
public:
    virtual ~BattleEvents() = default;
    virtual void PlaySound(const WString& tag) { (void)tag; }
    // A named particle effect at a point. Returns a handle for the calls below (-1 when the effect is not
    // kept; looping effects must be kept).
    virtual int PlayEffect(const WString& name, float x, float y, const EffectParams& params) {
        (void)name, (void)x, (void)y, (void)params;
        return -1;
    }
    // A kept effect moves (bullet trails follow their bullet).
    virtual void MoveEffect(int handle, float x, float y) { (void)handle, (void)x, (void)y; }
    // A kept effect stretched from one point to another (the teleport tower's beam).
    virtual void StretchEffect(int handle, float x0, float y0, float x1, float y1) {
        (void)handle, (void)x0, (void)y0, (void)x1, (void)y1;
    }
    // A kept effect stops emitting; what it already emitted runs out.
    virtual void StopEffect(int handle) { (void)handle; }
    // A small animated picture made from a layout folder ("vard/mob_dot", "vard/mob_heal", ...) at a point;
    // with a `follow` handle that is not empty it follows that enemy while the battle resolves it.
    virtual void ShowPicture(const WString& name, float x, float y, EnemyHandle follow) {
        (void)name, (void)x, (void)y, (void)follow;
    }
    // The own frames of a sprite set (a spell's animation) played once at a point at `fps`, drawn with
    // `alpha`.
    virtual void PlayAnimation(const WString& spriteSet, float x, float y, float fps, float alpha) {
        (void)spriteSet, (void)x, (void)y, (void)fps, (void)alpha;
    }
    // A floating text: kind 2 the immune mark, kind 4 a coin amount.
    virtual void FloatingText(int kind, const WString& text, float x, float y) {
        (void)kind, (void)text, (void)x, (void)y;
    }
    // A tower upgrade changed a value by `percent` (key "towerUpgradeInfoRange", ...).
    virtual void UpgradeInfo(const WString& key, int percent) { (void)key, (void)percent; }
    virtual void TutorialEvent(const WString& name) { (void)name; }
    // Level start, in this order: the music track of the episode, the tutorial's notice that a level
    // starts, then either the level-name overlay (no new unlocks) or the unlock message with the ids the
    // level opens.
    virtual void PlayMusic(const WString& track) { (void)track; }
    virtual void LevelStarting(int episode, int level, int mode) { (void)episode, (void)level, (void)mode; }
    virtual void ShowLevelName() {}
    virtual void ShowUnlockMessage(const std::vector<int>& ids) { (void)ids; }
    virtual void RefreshHud() {}
    // The level ended: won or lost.
    virtual void LevelEnded(bool won) { (void)won; }
};
