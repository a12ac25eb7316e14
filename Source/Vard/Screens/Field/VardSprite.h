#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Vard/Battle/VardEvents.h"
#include "Vard/Screens/Field/VardSpriteCache.h"

namespace render {
class Emitter;
class Graphics;
class Image;
}  // namespace render
class VardUnitDef;

// One picture of the battle's dynamic list, drawn in the order of its key.
struct BattlePicture {
    float key = 0;
    const render::Image* image = nullptr;
    float x = 0, y = 0;  // top-left corner
    float alpha = 1.0f;
    float scale = 1.0f;
    bool mirrored = false;
    const VardUnitDef* enemy = nullptr;  // set: drawn through the enemy shader with the row's fill colour
};
using BattleDrawList = std::vector<BattlePicture>;

// A picture that plays on the battlefield for a while.
class VardSprite {
public:
    virtual ~VardSprite() = default;
    virtual bool Finished() const { return finished; }
    virtual void Draw(render::Graphics& graphics) { (void)graphics; }
    // Puts its current picture into the battle's dynamic list.
    virtual void AddToList(BattleDrawList& list) const { (void)list; }
    virtual void Update(float t) { (void)t; }

    bool finished = false;
};

// The frames of a layout folder or a sprite set's group played at a point at `fps` for `lifetime` seconds
// (looping when the lifetime is longer than one pass), fading in over its first 0.2 seconds. With a follow
// handle it goes where that enemy goes while the battle still has it.
class VardAnimatedSprite : public VardSprite {
public:
    VardAnimatedSprite(const std::vector<VardSpriteCache::Frame>* frames, float x, float y, float fps,
                       float lifetime, float alpha = 1.0f);
    void Draw(render::Graphics& graphics) override;
    void AddToList(BattleDrawList& list) const override;
    void Update(float t) override;
    // One pass of the frames at the sprite's rate.
    float PassLength() const;
    const VardSpriteCache::Frame* CurrentFrame() const;
    void MoveTo(float px, float py) {
        x = px;
        y = py;
    }

    float x, y;
    float fps;
    float lifetime;
    float alpha;
    float age = 0;
    EnemyHandle follow;  // the enemy it goes with; empty: it stays

private:
    const std::vector<VardSpriteCache::Frame>* mFrames;
};

// A particle effect of the battle at a point: played once or looping, its emitter turned by an angle, its
// time running at a scale. Finished when its emitter has ended.
class VardParticle {
public:
    // The named effect started at (x, y); null when the effect file has no such effect.
    static std::unique_ptr<VardParticle> Start(const std::string& name, float x, float y,
                                               const EffectParams& params);
    virtual ~VardParticle();
    void Update(float t);
    virtual void Draw(render::Graphics& graphics, int blend);
    void MoveTo(float x, float y);
    // Emits no more; what it emitted runs out.
    void Stop();
    bool Finished() const;
    bool Stopped() const;

protected:
    VardParticle(std::unique_ptr<render::Emitter> emitter, float timeScale);
    std::unique_ptr<render::Emitter> mEmitter;
    float mTimeScale;
};

// The beam of a teleport tower: a line effect stretched from the tower's muzzle to its target.
class VardBeamParticle : public VardParticle {
public:
    static std::unique_ptr<VardBeamParticle> Start(const std::string& name, float x, float y,
                                                   const EffectParams& params);
    // The beam runs from (x0, y0) to (x1, y1).
    void Stretch(float x0, float y0, float x1, float y1);
    void Draw(render::Graphics& graphics, int blend) override;

    // The length of the line its effect emits along.
    static constexpr float kLineLength = 100.0f;

private:
    using VardParticle::VardParticle;
    float mX0 = 0, mY0 = 0, mLength = kLineLength, mAngle = 0;
};

// A short-lived text over the battlefield: kind 2 the immune mark, kind 4 a coin amount. It rises and fades.
struct VardFloatingText {
    static constexpr float kLifetime = 1.2f;
    int kind = 4;
    WString text;
    float x = 0, y = 0;
    float age = 0;
    void Update(float t) { age += t; }
    bool Finished() const { return age >= kLifetime; }
    float Alpha() const;
    float Rise() const { return age * 30.0f; }
};
