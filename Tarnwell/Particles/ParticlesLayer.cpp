#include "Tarnwell/Particles/ParticlesLayer.h"

#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Particles/Emitter.h"
#include "Tarnwell/Particles/ParticleDraw.h"

namespace layer {

ParticlesLayer::~ParticlesLayer() {
    if (mOwnsEmitter)
        delete mEmitter;
}

void ParticlesLayer::SetEmitter(render::Emitter* emitter, bool owns) {
    if (emitter != mEmitter && mOwnsEmitter)
        delete mEmitter;
    mEmitter = emitter;
    mOwnsEmitter = owns && emitter;
}

TWResultEnum ParticlesLayer::DrawSelf(render::Graphics& graphics) {
    if (!mEmitter)
        return TW_OK;
    GraphicsLook look(graphics, *this, GetDrawOpacity(), 1);
    return graphics.DrawParticles(mEmitter).Finish();
}

}  // namespace layer
