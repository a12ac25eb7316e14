#include "Tarnwell/Core/Render/GL/RenderGL.h"

#include <SDL.h>

#include <cstring>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Render/GL/ShaderGL.h"

namespace render {

namespace {

bool gNoContext = false;

// Vertex and index buffers alike: data goes in through the copy-write binding, which leaves the bindings of
// the vertex array alone.
class BufferGL : public Buffer {
public:
    explicit BufferGL(RenderGL* render) : Buffer(render) {}
    ~BufferGL() override {
        if (mHasDevice)
            DeviceRelease();
    }
    GLuint Id() const { return mId; }

protected:
    TWResultEnum DeviceCreate() override {
        glGenBuffers(1, &mId);
        glBindBuffer(GL_COPY_WRITE_BUFFER, mId);
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(mMemory.size()), nullptr,
                     mDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        return mId ? TW_OK : TW_FAIL;
    }
    void DeviceRelease() override {
        if (mId)
            glDeleteBuffers(1, &mId);
        mId = 0;
    }
    TWResultEnum DeviceUpload(const uint8_t* data, size_t bytes) override {
        if (!mId)
            return TW_FAIL;
        glBindBuffer(GL_COPY_WRITE_BUFFER, mId);
        // Orphan the old storage so that the driver need not wait for draws still reading it.
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(mMemory.size()), nullptr,
                     mDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
        if (bytes)
            glBufferSubData(GL_COPY_WRITE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        return TW_OK;
    }

private:
    GLuint mId = 0;
};

GLenum PrimitiveMode(int type) {
    switch (type) {
        case kPointList:
            return GL_POINTS;
        case kLineList:
            return GL_LINES;
        case kLineStrip:
            return GL_LINE_STRIP;
        case kTriangleStrip:
            return GL_TRIANGLE_STRIP;
        case kTriangleFan:
            return GL_TRIANGLE_FAN;
        default:
            return GL_TRIANGLES;
    }
}

int VertexCountOf(int type, int primitives) {
    switch (type) {
        case kPointList:
            return primitives;
        case kLineList:
            return primitives * 2;
        case kLineStrip:
            return primitives + 1;
        case kTriangleStrip:
        case kTriangleFan:
            return primitives + 2;
        default:
            return primitives * 3;
    }
}

GLenum CompressedFormat(int format) {
    switch (format) {
        case kFormatDxt1:
            return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        case kFormatDxt3:
            return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        default:
            return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

}  // namespace

// ---- textures ----------------------------------------------------------------------------------------

TextureGL::~TextureGL() {
    if (mHasDevice)
        DeviceRelease();
}

TWResultEnum TextureGL::DeviceCreate(int width, int height, int format, Kind kind) {
    if (!mRender)
        return TW_FAIL;
    if (format != kFormatArgb && !mRender->Caps().dxt[format - 1])
        return TW_FAIL;
    glGenTextures(1, &mId);
    glBindTexture(GL_TEXTURE_2D, mId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Storage made empty here and filled at the upload would be written twice.
    mHasStorage = format == kFormatArgb && kind != Kind::Managed;
    if (mHasStorage)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    if (kind == Kind::RenderTarget) {
        glGenFramebuffers(1, &mFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mId, 0);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            DeviceRelease();
            return TW_FAIL;
        }
    }
    return glGetError() == GL_NO_ERROR ? TW_OK : TW_FAIL;
}

TWResultEnum TextureGL::DeviceUpload(const uint8_t* data, size_t bytes, int pitch) {
    if (!mId)
        return TW_FAIL;
    glBindTexture(GL_TEXTURE_2D, mId);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mFormat == kFormatArgb) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
        if (mHasStorage)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mWidth, mHeight, GL_BGRA, GL_UNSIGNED_BYTE, data);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, mWidth, mHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, data);
        mHasStorage = true;
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, CompressedFormat(mFormat), mWidth, mHeight, 0,
                               static_cast<GLsizei>(bytes), data);
    }
    return glGetError() == GL_NO_ERROR ? TW_OK : TW_FAIL;
}

TWResultEnum TextureGL::DeviceCopy(const Texture& source) {
    const GLuint from = static_cast<const TextureGL&>(source).Framebuffer();
    if (!mId || !from)
        return TW_FAIL;
    // Texel for texel: a render target holds its picture top row first, as the copy then does.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindTexture(GL_TEXTURE_2D, mId);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, mWidth, mHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, mWidth, mHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    mHasStorage = true;
    return glGetError() == GL_NO_ERROR ? TW_OK : TW_FAIL;
}

void TextureGL::DeviceRelease() {
    if (mFbo)
        glDeleteFramebuffers(1, &mFbo);
    if (mId)
        glDeleteTextures(1, &mId);
    mFbo = 0;
    mHasStorage = false;
    mId = 0;
}

// ---- renderer ----------------------------------------------------------------------------------------

RenderGL::RenderGL() = default;

RenderGL::~RenderGL() {
    if (mContext && MakeCurrent()) {
        ReleaseCommon();
        if (mVao)
            glDeleteVertexArrays(1, &mVao);
    } else {
        // No context to release anything in: let the device objects go without GL calls.
        gNoContext = true;
        ReleaseCommon();
        gNoContext = false;
    }
    if (mContext)
        SDL_GL_DeleteContext(mContext);
}

bool RenderGL::MakeCurrent() {
    return mContext && SDL_GL_MakeCurrent(mWindow, mContext) == 0;
}

TWResultEnum RenderGL::InitRender(void* window, const RenderInitParam& param) {
    mWindow = static_cast<SDL_Window*>(window);
    if (!mWindow)
        return TW_FAIL;
    mWidth = param.width;
    mHeight = param.height;
    mWindowed = param.windowed;
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext) {
        TW_LOG_ERROR(u"No OpenGL 3.3 context: %s\n", SDL_GetError());
        return TW_FAIL;
    }
    MakeCurrent();
    if (epoxy_gl_version() < 33) {
        TW_LOG_ERROR(u"OpenGL %d.%d is below 3.3\n", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return TW_FAIL;
    }
    // Wait for the display where the driver can; the application paces its frames where it cannot.
    if (SDL_GL_SetSwapInterval(1) != 0)
        SDL_GL_SetSwapInterval(0);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    mCaps.maxTextureWidth = mCaps.maxTextureHeight = maxSize;
    mCaps.maxVertexIndex = 0x7FFFFFFF;
    mCaps.maxPrimitiveCount = 0x7FFFFFFF;
    mCaps.vertexShaderLevel = 33;
    mCaps.pixelShaderLevel = 33;
    mCaps.scissor = true;
    bool s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    for (bool& d : mCaps.dxt)
        d = s3tc;
    mCaps.anisotropicMin = mCaps.anisotropicMag = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
    TW_LOG(u"Max texture Width: %d\n", mCaps.maxTextureWidth);
    TW_LOG(u"Max texture Height: %d\n", mCaps.maxTextureHeight);
    glGenVertexArrays(1, &mVao);
    InitDeviceState();
    return InitCommon(param);
}

void RenderGL::UpdateBackBufferSize() {
    SDL_GL_GetDrawableSize(mWindow, &mBackWidth, &mBackHeight);
    if (mBackWidth <= 0 || mBackHeight <= 0) {
        mBackWidth = static_cast<int>(mWidth);
        mBackHeight = static_cast<int>(mHeight);
    }
}

void RenderGL::InitDeviceState() {
    TW_LOG(u"RenderGL::InitDeviceState()\n");
    MakeCurrent();
    UpdateBackBufferSize();
    glBindVertexArray(mVao);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mTargetWidth = mBackWidth;
    mTargetHeight = mBackHeight;
    mTargetFlipped = false;
    glViewport(0, 0, mBackWidth, mBackHeight);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // quads are clockwise on screen; counter-clockwise ones are culled
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SwapWindow(mWindow);
    mBound = nullptr;
    mFormat = -1;
    glUseProgram(0);
}

bool RenderGL::IsWindowDrawable() {
    Uint32 flags = SDL_GetWindowFlags(mWindow);
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))
        return false;
    if (!mWindowed)
        return true;
    return true;
}

DeviceStatus RenderGL::DoResetDevice() {
    if (!MakeCurrent())
        return DeviceStatus::Other;
    return DeviceStatus::Ok;
}

TWResultEnum RenderGL::SwitchScreenMode(const RenderInitParam& param) {
    TWResultEnum r = Render::SwitchScreenMode(param);
    UpdateBackBufferSize();
    return r;
}

TWResultEnum RenderGL::CreateTexture(std::unique_ptr<Texture>& out) {
    out = std::make_unique<TextureGL>(this);
    return TW_OK;
}

TWResultEnum RenderGL::CreateShaderImpl(const std::string& vertexText, const std::string& pixelText,
                                        std::unique_ptr<ShaderImpl>& out) {
    if (!mContext)
        return TW_FAIL;
    auto impl = std::make_unique<ShaderImplGL>(this);
    TWResultEnum r = impl->Build(vertexText, pixelText);
    if (r != TW_OK)
        return r;
    out = std::move(impl);
    return TW_OK;
}

TWResultEnum RenderGL::CreateGeomShaderImpl(std::unique_ptr<ShaderImpl>& out) {
    return CreateShaderImpl(kGeomVertexGLSL, kGeomPixelGLSL, out);
}
TWResultEnum RenderGL::CreateTexturedShaderImpl(std::unique_ptr<ShaderImpl>& out) {
    return CreateShaderImpl(kTexturedVertexGLSL, kMultiplyPixelGLSL, out);
}
TWResultEnum RenderGL::CreateTintShaderImpl(std::unique_ptr<ShaderImpl>& out) {
    return CreateShaderImpl(kTintVertexGLSL, kTintPixelGLSL, out);
}

TWResultEnum RenderGL::CreateVertexBuffer(const VertexType& type, int count, bool dynamic,
                                          std::unique_ptr<Buffer>& out) {
    auto b = std::make_unique<BufferGL>(this);
    TWResultEnum r = b->CreateVertex(type, count, dynamic);
    if (r == TW_OK)
        out = std::move(b);
    return r;
}

TWResultEnum RenderGL::CreateIndexBuffer(int indexSize, int count, bool dynamic,
                                         std::unique_ptr<Buffer>& out) {
    auto b = std::make_unique<BufferGL>(this);
    TWResultEnum r = b->CreateIndex(indexSize, count, dynamic);
    if (r == TW_OK)
        out = std::move(b);
    return r;
}

TWResultEnum RenderGL::ClearTarget(unsigned flags, const math::Point4& c, float z, int stencil) {
    GLbitfield bits = 0;
    if (flags & kClearTarget)
        bits |= GL_COLOR_BUFFER_BIT;
    if (flags & kClearDepth)
        bits |= GL_DEPTH_BUFFER_BIT;
    if (flags & kClearStencil)
        bits |= GL_STENCIL_BUFFER_BIT;
    glClearColor(c.x, c.y, c.z, c.w);
    glClearDepth(z);
    glClearStencil(stencil);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glDepthMask(GL_TRUE);
    glClear(bits);
    glDepthMask(depthMask);
    return TW_OK;
}

TWResultEnum RenderGL::BeginScene() {
    mDrawCalls = 0;
    return MakeCurrent() ? TW_OK : TW_FAIL;
}

TWResultEnum RenderGL::EndScene() {
    glFlush();
    return TW_OK;
}

TWResultEnum RenderGL::DoPresent() {
    SDL_GL_SwapWindow(mWindow);
    GLenum e = glGetError();
    if (e == GL_OUT_OF_MEMORY) {
        TW_LOG(u"mDevice->Present failed\n");
        TW_LOG(u"\tE_OUTOFMEMORY\n");
        return TW_FAIL;
    }
    return TW_OK;
}

TWResultEnum RenderGL::SetRenderTarget(Texture* texture) {
    auto* t = static_cast<TextureGL*>(texture);
    if (t) {
        if (!t->Framebuffer())
            return TW_FAIL;
        glBindFramebuffer(GL_FRAMEBUFFER, t->Framebuffer());
        mTargetWidth = t->Width();
        mTargetHeight = t->Height();
        mTargetFlipped = true;
        glFrontFace(GL_CCW);  // drawn upside down into the texture
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        UpdateBackBufferSize();
        mTargetWidth = mBackWidth;
        mTargetHeight = mBackHeight;
        mTargetFlipped = false;
        glFrontFace(GL_CW);
    }
    glViewport(0, 0, mTargetWidth, mTargetHeight);
    ApplyScissor();
    if (mBound)
        mBound->ReapplyProjection();
    return TW_OK;
}

TWResultEnum RenderGL::BindShader(ShaderImpl* shader) {
    auto* s = static_cast<ShaderImplGL*>(shader);
    mBound = s;
    glUseProgram(s ? s->Program() : 0);
    if (s)
        s->ReapplyProjection();
    return TW_OK;
}

TWResultEnum RenderGL::SetVertexFormat(int id) {
    if (id < 0 || static_cast<size_t>(id) >= VertexTypes().size())
        return TW_FAIL;
    mFormat = id;
    return TW_OK;
}

TWResultEnum RenderGL::SetVertexBuffer(Buffer* buffer) {
    auto* b = static_cast<BufferGL*>(buffer);
    if (!b) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return TW_OK;
    }
    if (!b->Id())
        return TW_FAIL;
    const VertexType* type = b->GetVertexType();
    if (!type)
        return TW_FAIL;
    mFormat = type->id;
    glBindBuffer(GL_ARRAY_BUFFER, b->Id());
    for (int loc = 0; loc < 4; ++loc)
        glDisableVertexAttribArray(loc);
    for (const VertexElement& e : type->elements) {
        int loc = AttribLocation(e.name);
        if (loc < 0)
            continue;
        glEnableVertexAttribArray(loc);
        const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(e.offset));
        if (e.components == 1)  // a packed ARGB word: bytes B, G, R, A
            glVertexAttribPointer(loc, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, type->stride, offset);
        else
            glVertexAttribPointer(loc, e.components, GL_FLOAT, GL_FALSE, type->stride, offset);
    }
    return TW_OK;
}

TWResultEnum RenderGL::SetIndexBuffer(Buffer* buffer) {
    auto* b = static_cast<BufferGL*>(buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b ? b->Id() : 0);
    if (b)
        mIndexSize = b->IndexSize();
    return TW_OK;
}

TWResultEnum RenderGL::SetBlendMode(int mode) {
    switch (mode) {
        case kBlendOpaque:
            glDisable(GL_BLEND);
            break;
        case kBlendAdditive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
            break;
        default:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
            break;
    }
    return TW_OK;
}

TWResultEnum RenderGL::SetScissorEnable(bool enabled) {
    if (enabled)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    return TW_OK;
}

void RenderGL::ApplyScissor() {
    // Rectangles come top-down; the back buffer counts rows from the bottom, flipped targets from the top.
    int y = mTargetFlipped ? mScissor[1] : mTargetHeight - mScissor[1] - mScissor[3];
    glScissor(mScissor[0], y, mScissor[2] > 0 ? mScissor[2] : 0, mScissor[3] > 0 ? mScissor[3] : 0);
}

TWResultEnum RenderGL::SetScissorRect(int x, int y, int width, int height) {
    mScissor[0] = x;
    mScissor[1] = y;
    mScissor[2] = width;
    mScissor[3] = height;
    ApplyScissor();
    return TW_OK;
}

TWResultEnum RenderGL::SetDepth(bool test, bool write) {
    if (test) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    return TW_OK;
}

TWResultEnum RenderGL::DrawPrimitive(int type, int start, int count) {
    if (count <= 0)
        return TW_OK;
    glDrawArrays(PrimitiveMode(type), start, VertexCountOf(type, count));
    ++mDrawCalls;
    return TW_OK;
}

TWResultEnum RenderGL::DrawIndexedPrimitive(int type, int, int startIndex, int count, int minIndex,
                                            int vertexCount) {
    if (count <= 0)
        return TW_OK;
    GLenum indexType = mIndexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const void* offset = reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * mIndexSize);
    glDrawRangeElements(PrimitiveMode(type), static_cast<GLuint>(minIndex),
                        static_cast<GLuint>(minIndex + vertexCount - 1), VertexCountOf(type, count),
                        indexType, offset);
    ++mDrawCalls;
    return TW_OK;
}

std::vector<uint32_t> RenderGL::ReadPixels(Texture* target, int& width, int& height) {
    auto* t = static_cast<TextureGL*>(target);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (t) {
        glBindFramebuffer(GL_FRAMEBUFFER, t->Framebuffer());
        width = t->Width();
        height = t->Height();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        UpdateBackBufferSize();
        width = mBackWidth;
        height = mBackHeight;
    }
    std::vector<uint32_t> rows(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (t)
        return rows;  // render targets are stored top row first
    std::vector<uint32_t> out(rows.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * width], &rows[static_cast<size_t>(height - 1 - y) * width],
                    static_cast<size_t>(width) * 4);
    return out;
}

}  // namespace render
