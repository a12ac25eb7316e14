#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "Tarnwell/Core/Render/Render.h"
#include "Tarnwell/Core/Render/Texture.h"

struct SDL_Window;

namespace render {

class ShaderImplGL;
class TextureGL;

// The renderer on OpenGL 3.3 core. Vertices keep the half-pixel offset of the recorded frame; the
// projection uploaded to the programs moves everything back by half a target pixel so that texels land
// 1:1 on pixels. Render targets are drawn with y flipped so that their textures read upright.
class RenderGL : public Render {
public:
    RenderGL();
    ~RenderGL() override;

    // `window` is an SDL_Window made with SDL_WINDOW_OPENGL.
    TWResultEnum InitRender(void* window, const RenderInitParam& param) override;
    TWResultEnum SwitchScreenMode(const RenderInitParam& param) override;
    TWResultEnum CreateTexture(std::unique_ptr<Texture>& out) override;
    TWResultEnum CreateShaderImpl(const std::string& vertexText, const std::string& pixelText,
                                  std::unique_ptr<ShaderImpl>& out) override;
    TWResultEnum CreateGeomShaderImpl(std::unique_ptr<ShaderImpl>& out) override;
    TWResultEnum CreateTexturedShaderImpl(std::unique_ptr<ShaderImpl>& out) override;
    TWResultEnum CreateTintShaderImpl(std::unique_ptr<ShaderImpl>& out) override;
    TWResultEnum CreateVertexBuffer(const VertexType& type, int count, bool dynamic,
                                    std::unique_ptr<Buffer>& out) override;
    TWResultEnum CreateIndexBuffer(int indexSize, int count, bool dynamic,
                                   std::unique_ptr<Buffer>& out) override;
    TWResultEnum ClearTarget(unsigned flags, const math::Point4& color, float z, int stencil) override;
    TWResultEnum BeginScene() override;
    TWResultEnum EndScene() override;
    TWResultEnum DoPresent() override;
    TWResultEnum SetRenderTarget(Texture* texture) override;
    TWResultEnum BindShader(ShaderImpl* shader) override;
    TWResultEnum SetVertexFormat(int vertexTypeId) override;
    TWResultEnum SetVertexBuffer(Buffer* buffer) override;
    TWResultEnum SetIndexBuffer(Buffer* buffer) override;
    TWResultEnum SetBlendMode(int mode) override;
    TWResultEnum SetScissorEnable(bool enabled) override;
    TWResultEnum SetScissorRect(int x, int y, int width, int height) override;
    TWResultEnum SetDepth(bool test, bool write) override;
    TWResultEnum DrawPrimitive(int type, int start, int count) override;
    TWResultEnum DrawIndexedPrimitive(int type, int base, int startIndex, int count, int minIndex,
                                      int vertexCount) override;

    // The drawing's pixels, top row first, as ARGB words: of the back buffer (null) or of a render target.
    std::vector<uint32_t> ReadPixels(Texture* target, int& width, int& height);
    // Device draw calls made since the last BeginScene.
    int DrawCallsThisFrame() const { return mDrawCalls; }

    // For the programs: the current target's size and orientation.
    int TargetWidth() const { return mTargetWidth; }
    int TargetHeight() const { return mTargetHeight; }
    bool TargetFlipped() const { return mTargetFlipped; }
    ShaderImplGL* BoundShader() const { return mBound; }
    void ForgetShader(ShaderImplGL* s) {
        if (mBound == s)
            mBound = nullptr;
    }
    bool MakeCurrent();

protected:
    bool IsWindowDrawable() override;
    DeviceStatus TestDevice() override { return DeviceStatus::Ok; }
    DeviceStatus DoResetDevice() override;
    void InitDeviceState() override;

private:
    void UpdateBackBufferSize();
    void ApplyScissor();

    SDL_Window* mWindow = nullptr;
    void* mContext = nullptr;
    GLuint mVao = 0;
    int mFormat = -1;
    int mIndexSize = 2;
    ShaderImplGL* mBound = nullptr;
    int mBackWidth = 0, mBackHeight = 0;
    int mTargetWidth = 0, mTargetHeight = 0;
    bool mTargetFlipped = false;
    int mScissor[4] = {0, 0, 0, 0};
    int mDrawCalls = 0;
};

// A texture object; render targets carry their framebuffer.
class TextureGL : public Texture {
public:
    explicit TextureGL(RenderGL* render) : Texture(render) {}
    ~TextureGL() override;
    GLuint Id() const { return mId; }
    GLuint Framebuffer() const { return mFbo; }

protected:
    TWResultEnum DeviceCreate(int width, int height, int format, Kind kind) override;
    TWResultEnum DeviceUpload(const uint8_t* data, size_t bytes, int pitch) override;
    TWResultEnum DeviceCopy(const Texture& source) override;
    void DeviceRelease() override;

private:
    GLuint mId = 0;
    GLuint mFbo = 0;
    // A managed texture gets its storage with its pixels, at the upload; the others when they are made.
    bool mHasStorage = false;
};

}  // namespace render
