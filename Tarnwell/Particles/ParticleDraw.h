#pragma once

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Render/Box.h"
#include "Tarnwell/Core/Render/DrawParam.h"

namespace render {

class Graphics;
class Emitter;

// The payload of a particle request (Graphics::DrawParticles): every rendered list of the emitter as textured
// quads, one indexed draw per list, additive for intense lists. Optional outputs, set by the caller before
// the request finishes: the number of particles drawn, and the box of every vertex before and after the
// request's transform.
struct DrawParticlesParam {
    Graphics* graphics = nullptr;
    Emitter* emitter = nullptr;
    // 0: every rendered list; 1: only the lists drawn with alpha blending; 2: only the additive (intense)
    // ones. Drawing many effects in two such passes lets their draws merge.
    int blendFilter = 0;
    int* outCount = nullptr;
    math::Box* boxBefore = nullptr;
    math::Box* boxAfter = nullptr;

    TWResultEnum Execute(DrawParam& param);
};

}  // namespace render
