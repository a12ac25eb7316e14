/*
 * Turns an emitter's particles into textured quads for the renderer. Execute walks each particle
 * kind's rendered list, skips lists filtered out by blend or lacking an atlas texture, and writes
 * up to kParticlesPerDraw particles per vertex and index reservation. The vertices get modulated
 * colors, the request's and world transforms and the half-pixel shift before one indexed draw per
 * batch is queued. The blend mode is restored at the end. Graphics::DrawParticles packages the
 * graphics and emitter into a request whose payload is this Execute.
 */
#include "Tarnwell/Particles/ParticleDraw.h"

#include <algorithm>

#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"
#include "Tarnwell/Core/Render/Shader.h"
#include "Tarnwell/Particles/Emitter.h"
#include "Tarnwell/Particles/ParticleSystem.h"

namespace render {

namespace {

// Particles per reservation: small enough for an overflow buffer of the 16-bit index cache.
constexpr size_t kParticlesPerDraw = 170;

// Each ARGB channel is scaled by its color component: w for alpha, x, y and z for red, green and
// blue. For example, alpha 255 with w 0.5 gives 127.
uint32_t Modulate(uint32_t argb, const math::Point4& c) {
    auto ch = [](uint32_t v, float f) {
        return static_cast<uint32_t>(static_cast<int>(static_cast<float>(v) / 255.0f * f * 255.0f)) & 0xFFu;
    };
    return (ch(argb >> 24 & 0xFF, c.w) << 24) | (ch(argb >> 16 & 0xFF, c.x) << 16) |
           (ch(argb >> 8 & 0xFF, c.y) << 8) | ch(argb & 0xFF, c.z);
}

}  // namespace

TWResultEnum DrawParticlesParam::Execute(DrawParam& param) {
    int drawn = 0;
    // The boxes are reset even when nothing is drawn.
    if (boxBefore)
        *boxBefore = math::Box();
    if (boxAfter)
        *boxAfter = math::Box();
    // A stopped emitter, or one outside its interval, draws nothing and reports 0.
    if (!graphics || !emitter || emitter->GetPlayState() == 0 || !emitter->Handle().InInterval()) {
        if (outCount)
            *outCount = 0;
        return TW_OK;
    }
    Render& render = graphics->GetRender();
    const VertexType& type = SVertex2D::Type();
    const int savedBlend = graphics->BlendMode();
    const math::Point4 color = graphics->Color();
    const ParticleSystem* system = ParticleSystem::Exists() ? &ParticleSystem::Instance() : nullptr;
    TWResultEnum result = TW_OK;
    PtcRenderedList list;
    // The loops stop at the first failing result, which is returned.
    for (size_t kind = 0; kind < emitter->Handle().KindCount() && result == TW_OK; ++kind) {
        if (!emitter->Handle().BuildRenderedList(kind, list))
            continue;
        if ((blendFilter == 1 && list.intense) || (blendFilter == 2 && !list.intense))
            continue;
        const Image* atlas = system ? system->GetAtlas(list.atlas) : nullptr;
        if (!atlas || !atlas->GetTexture())
            continue;  // no image for this atlas: the list is skipped
        // Blend 2 is used for intense lists and 1 for the others.
        graphics->SetBlendMode(list.intense ? 2 : 1);
        // Batches of at most 170: for example, 400 quads go as 170, 170 and 60.
        for (size_t first = 0; first < list.quads.size() && result == TW_OK; first += kParticlesPerDraw) {
            const size_t n = std::min(kParticlesPerDraw, list.quads.size() - first);
            Reservation v, ix;
            result = render.ReserveVertices(type, static_cast<int>(4 * n), v);
            if (result == TW_OK)
                result = render.ReserveIndices(2, static_cast<int>(6 * n), ix);
            if (result != TW_OK)
                break;
            auto* out = reinterpret_cast<SVertex2D*>(v.data);
            auto* idx = reinterpret_cast<uint16_t*>(ix.data);
            for (size_t k = 0; k < n; ++k) {
                const PtcQuad& q = list.quads[first + k];
                const uint32_t diffuse = Modulate(q.color, color);
                for (int c = 0; c < 4; ++c)
                    out[4 * k + c] = {q.corners[c].x, q.corners[c].y, 0, 1, diffuse, 0xFFFFFFFFu,
                                      q.corners[c].u, q.corners[c].v};
                // Indices are absolute, offset by the reservation's first vertex, and form the
                // triangles 0-1-2 and 0-2-3.
                const int b = v.start + static_cast<int>(4 * k);
                const int order[6] = {0, 1, 2, 0, 2, 3};
                for (int c = 0; c < 6; ++c)
                    idx[6 * k + c] = static_cast<uint16_t>(b + order[c]);
            }
            const int count = static_cast<int>(4 * n);
            if (boxBefore)
                for (int i = 0; i < count; ++i)
                    boxBefore->Add(out[i].x, out[i].y, out[i].z);
            // boxBefore holds the raw particle coordinates, and boxAfter those after the request's
            // transform but before the world transform.
            param.TransformVertices(out, type, count);
            if (boxAfter)
                for (int i = 0; i < count; ++i)
                    boxAfter->Add(out[i].x, out[i].y, out[i].z);
            if (const Transform3D* world = graphics->GetTransform())
                world->Apply(out, type, count);
            for (int i = 0; i < count; ++i) {  // the half-pixel rule
                out[i].x -= 0.5f;
                out[i].y -= 0.5f;
                out[i].z = 0;
            }
            Shader* shader = graphics->DrawShader();
            graphics->UseState(shader, v.buffer, ix.buffer);
            if (auto* textured = dynamic_cast<ShaderTextured*>(shader))
                textured->SetTexture(atlas->GetTexture());
            // n quads are 2n triangles.
            result =
                render.QueueIndexedDraw(kTriangleList, ix.start, static_cast<int>(2 * n), v.start, count);
            if (result == TW_OK)
                drawn += static_cast<int>(n);
        }
    }
    graphics->SetBlendMode(savedBlend);
    // The count includes only particles whose draws were queued successfully.
    if (outCount)
        *outCount = drawn;
    return result;
}

// A member of Graphics defined with its payload, so that the renderer core does not depend on the
// particle library.
DrawUntransformedParam<DrawParticlesParam> Graphics::DrawParticles(Emitter* emitter) {
    DrawParticlesParam p;
    p.graphics = this;
    p.emitter = emitter;
    return DrawUntransformedParam<DrawParticlesParam>(std::move(p));
}

}  // namespace render
