#pragma once

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Render/DrawParam.h"
#include "Tarnwell/Core/Render/Math.h"
#include "Tarnwell/Core/Render/RenderState.h"

namespace render {

class Render;
class Image;
class RenderTargetImage;
class Shader;
class ShaderTextured;
class Buffer;
class Font;
class Graphics;
class Emitter;
struct DrawTextParam;
struct DrawParticlesParam;

// Horizontal alignment: 0 left edge at x, 1 right edge at x, 2 centred; vertical likewise (top, bottom).
enum Align : int { kAlignNear = 0, kAlignFar = 1, kAlignCenter = 2 };

// Payload of an image request.
struct DrawImageParam {
    Graphics* graphics = nullptr;
    const Image* image = nullptr;
    int hAlign = kAlignNear;
    int vAlign = kAlignNear;
    bool flipH = false;
    bool flipV = false;
    float srcX = 0, srcY = 0;
    float width = 0, height = 0;

    TWResultEnum Execute(DrawParam& param);
};

// Payload of a request with caller-filled vertices.
struct DrawCustomParam {
    Graphics* graphics = nullptr;
    int primitive = kTriangleList;
    const void* vertices = nullptr;
    const VertexType* vertexType = nullptr;
    int startVertex = 0;
    int vertexCount = 0;
    Buffer* vertexBuffer = nullptr;  // null: the vertices are copied into the format's cache
    int indexStart = 0;
    int indexCount = 0;
    const uint16_t* indices = nullptr;  // copied into the 16-bit cache when no index buffer is given
    Buffer* indexBuffer = nullptr;
    Shader* shader = nullptr;  // null: the Graphics's shader for the format
    int primitiveCount = 0;

    TWResultEnum Execute(DrawParam& param);
};

class Transform3D;

// A drawing context for one frame or one render-target image: colour, tint, blend mode, shader mode,
// world transform and scissor; turns draw requests into recorded vertices and draws.
class Graphics {
public:
    explicit Graphics(Render& render);
    Graphics(Render& render, RenderTargetImage& target);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    TWResultEnum Clear(unsigned flags, const math::Point4& color, float z = 1.0f, int stencil = 0);
    void SetColor(float r, float g, float b, float a);
    const math::Point4& Color() const { return mColor; }
    void SetTint(float tint) { mTint = tint; }
    float Tint() const { return mTint; }
    void SetBlendMode(int mode);
    int BlendMode() const { return mState.blendMode; }
    void SetShaderMode(int mode);  // 1 multiply, 2 tint
    int ShaderMode() const { return mShaderMode; }
    void SetShader(Shader* shader);  // shader mode 0 with that shader; null puts the multiply shader back
    void SetTransform(const Transform3D* transform) { mTransform = transform; }
    const Transform3D* GetTransform() const { return mTransform; }
    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    void SetScissor(const math::Rect& rect);
    void SetScissorOff();
    void SetDepth(bool test, bool write);

    DrawUntransformedParam<DrawImageParam> DrawImage(const Image* image);
    DrawTransform2DParam<DrawImageParam> DrawImageRect(const Image* image, const math::Rect& rect);
    DrawUntransformedParam<DrawImageParam> DrawImagePart(const Image* image, float x, float y, float width,
                                                         float height);
    TWResultEnum DrawLine(float x0, float y0, float x1, float y1);
    TWResultEnum DrawRect(float x, float y, float width, float height);
    // A text request with the current font, drawn when it is finished (Font.h completes the type).
    DrawUntransformedParam<DrawTextParam> DrawText(base::WStringView text);
    // A particle request for an emitter (Tarnwell/Particles/ParticleDraw.h completes the type and
    // defines it).
    DrawUntransformedParam<DrawParticlesParam> DrawParticles(Emitter* emitter);
    DrawUntransformedParam<DrawCustomParam> DrawCustom(const DrawCustomParam& request);
    // With a frame of its own, executes what is recorded so far.
    TWResultEnum Flush();

    // For payloads: the request's transform, then the world transform, then the half-pixel rule.
    void FinishVertices(void* vertices, const VertexType& type, int count, DrawParam& param) const;
    // For payloads: asks for the state with these buffers and shader and sets the shader's projection.
    void UseState(Shader* shader, Buffer* vertexBuffer, Buffer* indexBuffer);
    Render& GetRender() const { return *mRender; }
    ShaderTextured* TexturedShader() const { return mTextured; }
    // The shader textured draws use: the caller's shader in mode 0, else the textured shader.
    Shader* DrawShader() const;
    Shader* GeomShader() const { return mGeom; }
    const math::Matrix4* Projection() const { return mProjection; }
    RenderTargetImage* Target() const { return mTargetImage; }
    uint32_t ColorWord() const { return math::PackArgb(mColor.x, mColor.y, mColor.z, mColor.w); }

private:
    Render* mRender;
    RenderTargetImage* mTargetImage = nullptr;
    Shader* mGeom = nullptr;
    ShaderTextured* mTextured = nullptr;
    Shader* mCustom = nullptr;
    RenderState mState;
    bool mStateChanged = true;
    Font* mFont = nullptr;
    int mShaderMode = 1;
    math::Point4 mColor{1, 1, 1, 1};
    float mTint = 0;
    const Transform3D* mTransform = nullptr;
    bool mOwnsFrame = false;
    const math::Matrix4* mProjection = nullptr;
};

}  // namespace render
