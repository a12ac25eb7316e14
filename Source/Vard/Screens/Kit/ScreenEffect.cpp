/*
 * Wraps one particle emitter made by the particle system's singleton. Start creates the emitter by
 * name, sets its loop mode and position, and sets it playing; the other methods pass moves,
 * updates, drawing and the play-state check on to it. Start returns null instead of an object
 * without an emitter, so every other method assumes mEmitter is set.
 */
#include "Vard/Screens/Kit/ScreenEffect.h"

#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Particles/Emitter.h"
#include "Tarnwell/Particles/ParticleDraw.h"
#include "Tarnwell/Particles/ParticleSystem.h"

ScreenEffect::~ScreenEffect() = default;

std::unique_ptr<ScreenEffect> ScreenEffect::Start(const std::string& name, float x, float y, bool loop) {
    std::unique_ptr<render::Emitter> emitter = render::ParticleSystem::Instance().CreateEmitter(name);
    // An unknown effect name gives no emitter, and no ScreenEffect is made.
    if (!emitter)
        return nullptr;
    auto effect = std::unique_ptr<ScreenEffect>(new ScreenEffect());
    emitter->SetLoopMode(loop ? 1 : 0);
    emitter->SetPosition(x, y, 0);
    emitter->SetPlayState(1);
    effect->mEmitter = std::move(emitter);
    return effect;
}

void ScreenEffect::MoveTo(float x, float y) {
    mEmitter->SetPosition(x, y, 0);
}

void ScreenEffect::Update(float t) {
    mEmitter->Update(t);
}

void ScreenEffect::Draw(render::Graphics& graphics) {
    graphics.DrawParticles(mEmitter.get()).Finish();
    graphics.SetBlendMode(1);
}

bool ScreenEffect::Finished() const {
    return mEmitter->GetPlayState() == 0;
}
