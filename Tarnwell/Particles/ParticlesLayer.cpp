/*
 * Draws the layer's emitter, if one is set, by wrapping DrawParticles in a GraphicsLook built from
 * this layer and its draw opacity. With no emitter it draws nothing and returns TW_OK.
 */
#include "Tarnwell/Particles/ParticlesLayer.h"

#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Particles/Emitter.h"
#include "Tarnwell/Particles/ParticleDraw.h"

namespace layer {

ParticlesLayer::~ParticlesLayer() = default;

void ParticlesLayer::SetEmitter(base::MaybeOwned<render::Emitter> emitter) {
    mEmitter = std::move(emitter);
}

TWResultEnum ParticlesLayer::DrawSelf(render::Graphics& graphics) {
    if (!mEmitter)
        return TW_OK;
    GraphicsLook look(graphics, *this, GetDrawOpacity(), 1);
    return graphics.DrawParticles(mEmitter.get()).Finish();
}

}  // namespace layer
