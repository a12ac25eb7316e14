/*
 * Turns drawing calls into vertices and draws recorded on the Render. Each draw reserves room in
 * the render's shared vertex and index caches and writes its vertices in local coordinates.
 * FinishVertices then applies the request transform, the world transform and the half-pixel
 * offset. Next, UseState hands the accumulated RenderState, the buffers and the shader to the
 * render and sets the shader's projection before the draw is queued. Image and custom draws return
 * request objects whose Execute does this work later, while lines and rectangles do it at once.
 */
#include "Tarnwell/Core/Render/Graphics.h"

#include <cstring>

#include "Tarnwell/Core/Render/Font.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"
#include "Tarnwell/Core/Render/Texture.h"

namespace render {

namespace {

// A request that leaves positions alone, for the Graphics's own line and rectangle draws.
class NoTransform : public DrawParam {
public:
    // Lines and rectangles are already in place, so the request step of FinishVertices must leave
    // them alone.
    void TransformVertices(void*, const VertexType&, int) override {}
};

}  // namespace

Graphics::Graphics(Render& render)
    : mRender(&render), mGeom(render.GeomShader()), mTextured(render.TexturedShader()) {
    mState.blendMode = kBlendAlpha;
    mState.screenScaleX = render.ScreenScaleX();
    mState.screenScaleY = render.ScreenScaleY();
    mState.screenTranslateX = render.ScreenTranslateX();
    mState.screenTranslateY = render.ScreenTranslateY();
    // Points at the render's own projection rather than copying it, so it follows later changes to
    // that matrix.
    mProjection = &render.Projection();
}

Graphics::Graphics(Render& render, RenderTargetImage& target)
    : mRender(&render),
      mTargetImage(&target),
      mGeom(render.GeomShader()),
      mTextured(render.TexturedShader()) {
    mState.blendMode = kBlendAlpha;
    mState.target = target.GetTexture();
    mState.screenScaleX = target.scaleX;
    mState.screenScaleY = target.scaleY;
    mState.screenTranslateX = target.translateX;
    mState.screenTranslateY = target.translateY;
    mProjection = &target.Projection();
    // A target Graphics made outside a frame opens one of its own; the destructor and Flush then
    // end and replay it.
    if (!render.InFrame()) {
        render.BeginFrame();
        mOwnsFrame = true;
    }
}

Graphics::~Graphics() {
    if (mOwnsFrame) {
        mRender->EndFrame();
        mRender->Replay();
    }
}

TWResultEnum Graphics::Clear(unsigned flags, const math::Point4& color, float z, int stencil) {
    // The state is applied first so the clear honours the current scissor, target and depth
    // settings.
    mRender->ApplyState(mState);
    return mRender->RecordClear(flags, color, z, stencil);
}

void Graphics::SetColor(float r, float g, float b, float a) {
    mColor = {r, g, b, a};
}

void Graphics::SetBlendMode(int mode) {
    mState.blendMode = mode;
    mStateChanged = true;
}

void Graphics::SetShaderMode(int mode) {
    // Modes other than 1 and 2 are ignored; mode 0 is only entered through SetShader.
    if (mode != 1 && mode != 2)
        return;
    mShaderMode = mode;
    mTextured = mode == 2 ? mRender->TintShader() : mRender->TexturedShader();
}

void Graphics::SetShader(Shader* shader) {
    if (shader) {
        mShaderMode = 0;
        mCustom = shader;
    } else {
        // Clearing the custom shader also drops any tint mode and returns to multiply (mode 1).
        mCustom = nullptr;
        mShaderMode = 1;
        mTextured = mRender->TexturedShader();
    }
}

Shader* Graphics::DrawShader() const {
    if (mShaderMode == 0 && mCustom)
        return mCustom;
    return mTextured;
}

void Graphics::SetScissor(const math::Rect& rect) {
    mState.scissor = true;
    mState.scissorRect = rect;
    mStateChanged = true;
}

void Graphics::SetScissorOff() {
    mState.scissor = false;
    mStateChanged = true;
}

void Graphics::SetDepth(bool test, bool write) {
    mState.depthTest = test;
    mState.depthWrite = write;
    mStateChanged = true;
}

DrawUntransformedParam<DrawImageParam> Graphics::DrawImage(const Image* image) {
    DrawImageParam p;
    p.graphics = this;
    p.image = image;
    if (image) {
        p.width = static_cast<float>(image->Width());
        p.height = static_cast<float>(image->Height());
    }
    return DrawUntransformedParam<DrawImageParam>(p);
}

DrawTransform2DParam<DrawImageParam> Graphics::DrawImageRect(const Image* image, const math::Rect& rect) {
    Transform2D t;
    // The scale is rect size over image size, so a 64×32 image in a 128×64 rect gives 2, 2; the
    // translation moves it to the rect's corner. A zero-sized image gets only the translation.
    if (image && image->Width() > 0 && image->Height() > 0)
        t.Scale(rect.width / static_cast<float>(image->Width()),
                rect.height / static_cast<float>(image->Height()));
    t.Translate(rect.x, rect.y);
    return DrawImage(image).Transform(t);
}

DrawUntransformedParam<DrawImageParam> Graphics::DrawImagePart(const Image* image, float x, float y,
                                                               float width, float height) {
    auto request = DrawImage(image);
    // Overwriting width and height makes the quad the part's size, and Execute's texture
    // coordinates then cover srcX to srcX + width.
    request->srcX = x;
    request->srcY = y;
    request->width = width;
    request->height = height;
    return request;
}

DrawUntransformedParam<DrawTextParam> Graphics::DrawText(base::WStringView text) {
    DrawTextParam p;
    p.graphics = this;
    p.font = mFont;
    p.text = base::WString(text);
    return DrawUntransformedParam<DrawTextParam>(std::move(p));
}

void Graphics::FinishVertices(void* vertices, const VertexType& type, int count, DrawParam& param) const {
    // The order matters: request transform, then the world transform, then the half-pixel shift,
    // which must see final screen positions.
    param.TransformVertices(vertices, type, count);
    if (mTransform)
        mTransform->Apply(vertices, type, count);
    for (int i = 0; i < count; ++i) {
        int n = 0;
        float* p = VertexPosition(vertices, type, i, n);
        p[0] -= 0.5f;
        p[1] -= 0.5f;
        // Every position with a z component gets z 0, whatever the transforms produced.
        if (n >= 3)
            p[2] = 0.0f;
    }
}

void Graphics::UseState(Shader* shader, Buffer* vertexBuffer, Buffer* indexBuffer) {
    mState.shader = shader;
    mState.vertexBuffer = vertexBuffer;
    // A non-indexed draw passes null, which keeps the last index buffer bound instead of clearing
    // it.
    if (indexBuffer)
        mState.indexBuffer = indexBuffer;  // a draw without indices keeps the bound ones
    mRender->ApplyState(mState, false);
    mStateChanged = false;
    // The projection is set after ApplyState so that it reaches the shader now in the state.
    if (shader)
        shader->SetProjection(mProjection);
}

TWResultEnum Graphics::DrawLine(float x0, float y0, float x1, float y1) {
    Reservation v;
    TWResultEnum r = mRender->ReserveVertices(SVertexGeom::Type(), 2, v);
    if (r != TW_OK)
        return r;
    auto* q = reinterpret_cast<SVertexGeom*>(v.data);
    uint32_t c = ColorWord();
    q[0] = {x0, y0, 0, c};
    q[1] = {x1, y1, 0, c};
    NoTransform none;
    FinishVertices(q, SVertexGeom::Type(), 2, none);
    UseState(mGeom, v.buffer, nullptr);
    // Two vertices make one line, so the primitive count is 1.
    return mRender->QueueDraw(kLineList, v.start, 1);
}

TWResultEnum Graphics::DrawRect(float x, float y, float width, float height) {
    Reservation v, i;
    TWResultEnum r = mRender->ReserveVertices(SVertexGeom::Type(), 4, v);
    if (r == TW_OK)
        r = mRender->ReserveIndices(2, 6, i);
    if (r != TW_OK)
        return r;
    auto* q = reinterpret_cast<SVertexGeom*>(v.data);
    uint32_t c = ColorWord();
    q[0] = {x, y, 0, c};
    q[1] = {x + width, y, 0, c};
    q[2] = {x + width, y + height, 0, c};
    q[3] = {x, y + height, 0, c};
    NoTransform none;
    FinishVertices(q, SVertexGeom::Type(), 4, none);
    auto* idx = reinterpret_cast<uint16_t*>(i.data);
    const int order[6] = {0, 1, 2, 0, 2, 3};
    // Indices are absolute positions in the shared vertex cache: with v.start 8 they become 8, 9,
    // 10, 8, 10, 11, which is two triangles.
    for (int k = 0; k < 6; ++k)
        idx[k] = static_cast<uint16_t>(v.start + order[k]);
    UseState(mGeom, v.buffer, i.buffer);
    return mRender->QueueIndexedDraw(kTriangleList, i.start, 2, v.start, 4);
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawCustom(const DrawCustomParam& request) {
    DrawCustomParam p = request;
    p.graphics = this;
    return DrawUntransformedParam<DrawCustomParam>(p);
}

TWResultEnum Graphics::Flush() {
    if (!mOwnsFrame)
        return TW_OK;
    TWResultEnum r = mRender->EndFrame();
    if (r == TW_OK)
        r = mRender->Replay();
    TWResultEnum b = mRender->BeginFrame();
    return r != TW_OK ? r : b;
}

TWResultEnum DrawImageParam::Execute(DrawParam& param) {
    // Fails before reserving anything, so a missing image or texture leaves the caches untouched.
    if (!graphics || !image || !image->GetTexture())
        return TW_FAIL;
    Render& render = graphics->GetRender();
    const VertexType& type = SVertex2D::Type();
    const VertexElement* uv = type.Find("tutv");
    // Atlas images need a texture-coordinate element of at least two components, because MapUV
    // rewrites both u and v.
    if (image->IsAtlas() && (!uv || uv->components < 2))
        return TW_FAIL;
    Reservation v, ix;
    TWResultEnum r = render.ReserveVertices(type, 4, v);
    if (r == TW_OK)
        r = render.ReserveIndices(2, 6, ix);
    if (r != TW_OK)
        return r;

    // Alignment puts the anchor inside the quad: a width of 100 centred gives x0 -50 and x1 50;
    // kAlignFar gives -100 and 0.
    float x0 = hAlign == kAlignFar ? -width : hAlign == kAlignCenter ? -width / 2 : 0.0f;
    float y0 = vAlign == kAlignFar ? -height : vAlign == kAlignCenter ? -height / 2 : 0.0f;
    float x1 = x0 + width, y1 = y0 + height;
    float iw = static_cast<float>(image->Width()), ih = static_cast<float>(image->Height());
    // Texture coordinates are the source rectangle over the image size. On a 256-wide image, srcX
    // 64 and width 32 give u 0.25 to 0.375. MapUV then moves them into the atlas.
    float u0 = iw > 0 ? srcX / iw : 0, u1 = iw > 0 ? (srcX + width) / iw : 0;
    float v0 = ih > 0 ? srcY / ih : 0, v1 = ih > 0 ? (srcY + height) / ih : 0;
    if (flipH)
        std::swap(u0, u1);
    if (flipV)
        std::swap(v0, v1);

    uint32_t color = graphics->ColorWord();
    uint32_t tint = TintWord(graphics->Tint());
    auto* q = reinterpret_cast<SVertex2D*>(v.data);
    q[0] = {x0, y0, 0, 1, color, tint, u0, v0};
    q[1] = {x1, y0, 0, 1, color, tint, u1, v0};
    q[2] = {x1, y1, 0, 1, color, tint, u1, v1};
    q[3] = {x0, y1, 0, 1, color, tint, u0, v1};
    for (int k = 0; k < 4; ++k)
        image->MapUV(q[k].u, q[k].v);
    auto* idx = reinterpret_cast<uint16_t*>(ix.data);
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; ++k)
        idx[k] = static_cast<uint16_t>(v.start + order[k]);
    // FinishVertices runs after the quad is complete; this is where the request's transform places
    // it.
    graphics->FinishVertices(q, type, 4, param);

    Shader* shader = graphics->DrawShader();
    graphics->UseState(shader, v.buffer, ix.buffer);
    // Only textured shaders receive the texture; a custom shader in mode 0 that is not one gets
    // none bound from here.
    if (auto* textured = dynamic_cast<ShaderTextured*>(shader))
        textured->SetTexture(image->GetTexture());
    return render.QueueIndexedDraw(kTriangleList, ix.start, 2, v.start, 4);
}

TWResultEnum DrawCustomParam::Execute(DrawParam& param) {
    if (!graphics || !vertexType || vertexCount <= 0)
        return TW_FAIL;
    Render& render = graphics->GetRender();
    int vstart = startVertex;
    Buffer* vb = vertexBuffer;
    if (!vb) {
        if (!vertices)
            return TW_FAIL;
        Reservation v;
        TWResultEnum r = render.ReserveVertices(*vertexType, vertexCount, v);
        if (r != TW_OK)
            return r;
        // Copies vertexCount vertices starting startVertex strides into the caller's array. Only
        // these copies go through FinishVertices; a caller's vertex buffer is drawn as it is.
        std::memcpy(
            v.data,
            static_cast<const uint8_t*>(vertices) + static_cast<size_t>(startVertex) * vertexType->stride,
            static_cast<size_t>(vertexCount) * vertexType->stride);
        graphics->FinishVertices(v.data, *vertexType, vertexCount, param);
        vb = v.buffer;
        vstart = v.start;
    }
    Buffer* ib = indexBuffer;
    int istart = indexStart;
    bool indexed = ib != nullptr || (indices && indexCount > 0);
    if (!ib && indexed) {
        Reservation ix;
        TWResultEnum r = render.ReserveIndices(2, indexCount, ix);
        if (r != TW_OK)
            return r;
        auto* out = reinterpret_cast<uint16_t*>(ix.data);
        // Each index is shifted by vstart, the cache position of the copied vertices, or
        // startVertex when the caller gave a vertex buffer.
        for (int k = 0; k < indexCount; ++k)
            out[k] = static_cast<uint16_t>(indices[indexStart + k] + vstart);
        ib = ix.buffer;
        istart = ix.start;
    }
    // The count comes from indices when drawing indexed and from vertices otherwise, and it is
    // written back into the request.
    primitiveCount = PrimitiveCount(primitive, indexed ? indexCount : vertexCount);
    if (primitiveCount <= 0)
        return TW_FAIL;
    Shader* use = shader;
    if (!use)
        use = vertexType->Find("tutv") ? graphics->DrawShader() : graphics->GeomShader();
    graphics->UseState(use, vb, indexed ? ib : nullptr);
    if (indexed)
        return render.QueueIndexedDraw(primitive, istart, primitiveCount, vstart, vertexCount);
    return render.QueueDraw(primitive, vstart, primitiveCount);
}

}  // namespace render
