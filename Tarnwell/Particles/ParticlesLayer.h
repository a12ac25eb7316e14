#pragma once

#include "Tarnwell/Core/Layer/Layer.h"

namespace render {
class Emitter;
}

namespace layer {

// Draws a particle emitter in the layer's place, with its colour and draw opacity; intense particle lists
// still draw additively.
class ParticlesLayer : public Layer {
public:
    ParticlesLayer() = default;
    ~ParticlesLayer() override;

    // Takes the emitter; the layer deletes it later only when `owns` is set.
    void SetEmitter(render::Emitter* emitter, bool owns);
    render::Emitter* GetEmitter() const { return mEmitter; }

    TWResultEnum DrawSelf(render::Graphics& graphics) override;

private:
    render::Emitter* mEmitter = nullptr;
    bool mOwnsEmitter = false;
};

}  // namespace layer
