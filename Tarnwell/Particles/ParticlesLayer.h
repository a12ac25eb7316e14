#pragma once

#include "Tarnwell/Core/Base/MaybeOwned.h"
#include "Tarnwell/Core/Layer/Layer.h"
#include "Tarnwell/Particles/Emitter.h"

namespace layer {

// Draws a particle emitter in the layer's place, with its colour and draw opacity; intense particle lists
// still draw additively.
class ParticlesLayer : public Layer {
public:
    ParticlesLayer() = default;
    ~ParticlesLayer() override;

    // Takes the emitter, owned or borrowed.
    void SetEmitter(base::MaybeOwned<render::Emitter> emitter);
    render::Emitter* GetEmitter() const { return mEmitter.get(); }

    TWResultEnum DrawSelf(render::Graphics& graphics) override;

private:
    base::MaybeOwned<render::Emitter> mEmitter;
};

}  // namespace layer
