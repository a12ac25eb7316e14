/*
 * Animated pictures, particle effects and floating texts are timed and drawn here for the
 * battlefield. An animated sprite picks its frame from its age, fades in over its first 0.2
 * seconds, and either draws itself or puts a picture into the battle's dynamic list keyed by its
 * y. A particle wraps an emitter from the particle system, reading play state 1 as running, 2 as
 * stopping and 0 as ended. A beam stretches its emitter's line to a target through a draw
 * transform. Floating texts fade out over their last 0.4 seconds.
 */
#include "Vard/Screens/Field/VardSprite.h"

#include <algorithm>
#include <cmath>

#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Transform.h"
#include "Tarnwell/Particles/Emitter.h"
#include "Tarnwell/Particles/ParticleDraw.h"
#include "Tarnwell/Particles/ParticleSystem.h"

// ---- animated pictures ---------------------------------------------------------------------------------

VardAnimatedSprite::VardAnimatedSprite(const std::vector<VardSpriteCache::Frame>* frames, float x_, float y_,
                                       float fps_, float lifetime_, float alpha_)
    : x(x_), y(y_), fps(fps_), lifetime(lifetime_), alpha(alpha_), mFrames(frames) {
    // Without frames the sprite is finished at once, so Draw and AddToList skip it.
    finished = !mFrames || mFrames->empty();
}

float VardAnimatedSprite::PassLength() const {
    // For example, 24 frames at 12 fps give a pass of 2 seconds.
    return mFrames && fps > 0.0f ? static_cast<float>(mFrames->size()) / fps : 0.0f;
}

const VardSpriteCache::Frame* VardAnimatedSprite::CurrentFrame() const {
    if (!mFrames || mFrames->empty())
        return nullptr;
    const int n = static_cast<int>(mFrames->size());
    // The frame wraps, so a lifetime longer than one pass loops: age 2.5 at 12 fps over 24 frames
    // gives floor(30) % 24 = 6.
    const int i = fps > 0.0f ? static_cast<int>(std::floor(age * fps)) % n : 0;
    // A negative age would give a negative remainder; the clamp keeps the index at 0 or above.
    return &(*mFrames)[static_cast<size_t>(std::max(0, i))];
}

void VardAnimatedSprite::Update(float t) {
    age += t;
    // Once set, finished is never cleared.
    if (age >= lifetime)
        finished = true;
}

void VardAnimatedSprite::Draw(render::Graphics& graphics) {
    const VardSpriteCache::Frame* frame = CurrentFrame();
    if (finished || !frame || !frame->image)
        return;
    // The fade-in scales alpha: at age 0.1 it is half the sprite's alpha.
    graphics.SetColor(1, 1, 1, alpha * std::min(1.0f, age / 0.2f));
    graphics.DrawImage(frame->image).Translate(x + frame->x, y + frame->y);
}

void VardAnimatedSprite::AddToList(BattleDrawList& list) const {
    const VardSpriteCache::Frame* frame = CurrentFrame();
    if (finished || !frame || !frame->image)
        return;
    BattlePicture p;
    // The key is the sprite's point height, which places it among the other pictures of the sorted
    // list.
    p.key = y;
    p.image = frame->image;
    p.x = x + frame->x;
    p.y = y + frame->y;
    p.alpha = alpha * std::min(1.0f, age / 0.2f);
    list.push_back(p);
}

// ---- particle effects -----------------------------------------------------------------------------------

VardParticle::VardParticle(std::unique_ptr<render::Emitter> emitter, float timeScale)
    : mEmitter(std::move(emitter)), mTimeScale(timeScale) {}

VardParticle::~VardParticle() = default;

namespace {

std::unique_ptr<render::Emitter> StartEmitter(const std::string& name, float x, float y,
                                              const EffectParams& params) {
    // Without a particle system, or without the named effect, Start yields null.
    if (!render::ParticleSystem::Exists())
        return nullptr;
    std::unique_ptr<render::Emitter> emitter = render::ParticleSystem::Instance().CreateEmitter(name);
    if (!emitter)
        return nullptr;
    emitter->SetLoopMode(params.loop ? 1 : 0);
    emitter->SetPosition(x, y, 0);
    emitter->SetDirection(params.angle);
    emitter->SetPlayState(1);
    return emitter;
}

}  // namespace

std::unique_ptr<VardParticle> VardParticle::Start(const std::string& name, float x, float y,
                                                  const EffectParams& params) {
    std::unique_ptr<render::Emitter> emitter = StartEmitter(name, x, y, params);
    if (!emitter)
        return nullptr;
    return std::unique_ptr<VardParticle>(new VardParticle(std::move(emitter), params.timeScale));
}

void VardParticle::Update(float t) {
    // The time scale speeds or slows the emitter relative to the battle time passed in.
    mEmitter->Update(t * mTimeScale);
}

void VardParticle::Draw(render::Graphics& graphics, int blend) {
    auto request = graphics.DrawParticles(mEmitter.get());
    request->blendFilter = blend;
    request.Finish();
}

void VardParticle::MoveTo(float x, float y) {
    mEmitter->SetPosition(x, y, 0);
}

void VardParticle::Stop() {
    // Only a running emitter is moved to stopping; an ended one stays at 0.
    if (mEmitter->GetPlayState() == 1)
        mEmitter->SetPlayState(2);
}

bool VardParticle::Stopped() const {
    return mEmitter->GetPlayState() != 1;
}

bool VardParticle::Finished() const {
    return mEmitter->GetPlayState() == 0;
}

std::unique_ptr<VardBeamParticle> VardBeamParticle::Start(const std::string& name, float x, float y,
                                                          const EffectParams& params) {
    std::unique_ptr<render::Emitter> emitter = StartEmitter(name, x, y, params);
    if (!emitter)
        return nullptr;
    auto beam = std::unique_ptr<VardBeamParticle>(new VardBeamParticle(std::move(emitter), params.timeScale));
    // Until Stretch is called the beam keeps length kLineLength and angle 0, so it draws unscaled.
    beam->mX0 = x;
    beam->mY0 = y;
    return beam;
}

void VardBeamParticle::Stretch(float x0, float y0, float x1, float y1) {
    mX0 = x0;
    mY0 = y0;
    mLength = std::hypot(x1 - x0, y1 - y0);
    // From (0, 0) to (30, 40) this gives length 50 and about 53.13 degrees.
    mAngle = std::atan2(y1 - y0, x1 - x0) * 180.0f / 3.14159265f;
    mEmitter->SetPosition(x0, y0, 0);
    mEmitter->SetDirection(mAngle);
}

void VardBeamParticle::Draw(render::Graphics& graphics, int blend) {
    // The effect emits along a line of kLineLength from the muzzle in the beam's direction: stretch that
    // line, and only that direction, to the target.
    render::Transform2D t;
    // Around the muzzle, the beam is turned flat, scaled along its own axis only (50 / 100 = 0.5
    // for a 50-long beam), then turned back.
    t.Translate(-mX0, -mY0);
    t.Rotate(-mAngle);
    t.Scale(mLength / kLineLength, 1.0f);
    t.Rotate(mAngle);
    t.Translate(mX0, mY0);
    auto request = graphics.DrawParticles(mEmitter.get()).Transform(t);
    request->blendFilter = blend;
    request.Finish();
}

// ---- floating texts -------------------------------------------------------------------------------------

float VardFloatingText::Alpha() const {
    constexpr float kFade = 0.4f;
    // With a lifetime of 1.2, the text is opaque until age 0.8; at age 1.0 it is at 0.5.
    return std::clamp((kLifetime - age) / kFade, 0.0f, 1.0f);
}
