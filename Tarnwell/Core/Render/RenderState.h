#pragma once

#include "Tarnwell/Core/Render/Math.h"

namespace render {

class Texture;
class Shader;
class Buffer;

// Blend modes: 0 opaque, 1 alpha, 2 additive.
enum BlendMode : int { kBlendOpaque = 0, kBlendAlpha = 1, kBlendAdditive = 2 };

// Primitive types.
enum PrimitiveType : int {
    kPointList = 0,
    kLineList = 1,
    kLineStrip = 2,
    kTriangleList = 3,
    kTriangleStrip = 4,
    kTriangleFan = 5,
    kNoPrimitive = 6,
};

// Clear flags.
enum ClearFlags : unsigned { kClearTarget = 1, kClearDepth = 2, kClearStencil = 4 };

// One block of device state.
struct RenderState {
    Texture* target = nullptr;  // null: the back buffer
    float screenScaleX = 1.0f, screenScaleY = 1.0f;
    float screenTranslateX = 0.0f, screenTranslateY = 0.0f;
    Shader* shader = nullptr;
    Buffer* vertexBuffer = nullptr;
    Buffer* indexBuffer = nullptr;
    int blendMode = kBlendAlpha;
    bool scissor = false;
    math::Rect scissorRect;
    bool depthTest = false;
    bool depthWrite = true;
};

}  // namespace render
