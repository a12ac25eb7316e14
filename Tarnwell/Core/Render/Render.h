#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Render/Buffer.h"
#include "Tarnwell/Core/Render/CommandBuffer.h"
#include "Tarnwell/Core/Render/Math.h"
#include "Tarnwell/Core/Render/RenderState.h"
#include "Tarnwell/Core/Render/Shader.h"

namespace render {

class ImageSource;

class Texture;
class Image;
class RenderTargetImage;
struct ImageInfo;
}  // namespace render
namespace render {

struct DeviceCaps {
    int maxTextureWidth = 0;
    int maxTextureHeight = 0;
    int maxPrimitiveCount = 0;
    int maxVertexIndex = 0;
    int vertexShaderLevel = 0;  // major × 10 + minor: 11 for 1.1
    int pixelShaderLevel = 0;   // 20 for 2.0
    bool dxt[5] = {false, false, false, false, false};
    bool scissor = false;
    bool anisotropicMin = false;
    bool anisotropicMag = false;
};

struct RenderInitParam {
    unsigned width = 0;
    unsigned height = 0;
    bool windowed = true;
    bool useOwnProjection = true;
    math::Matrix4 projection;
    float screenScaleX = 1.0f, screenScaleY = 1.0f;
    float screenTranslateX = 0.0f, screenTranslateY = 0.0f;
};

// What the device says when asked whether a frame may be drawn.
enum class DeviceStatus { Ok, Lost, NeedsReset, DriverError, OutOfMemory, Other };

// The renderer: device, buffer caches, built-in shaders and the registries of device objects. Every
// state change and draw of a frame is recorded into the CommandBuffer and executed at the end (Replay).
// Subclasses implement the device operations; recording, state tracking and merging live here.
class Render {
public:
    Render();
    virtual ~Render();
    Render(const Render&) = delete;
    Render& operator=(const Render&) = delete;

    // `window` is the platform window (an SDL_Window for the GL device); may be null for devices
    // that need none.
    virtual TWResultEnum InitRender(void* window, const RenderInitParam& param) = 0;
    virtual TWResultEnum PrepareSwitchScreenMode();
    virtual TWResultEnum SwitchScreenMode(const RenderInitParam& param);
    virtual void MakeOrthoProjection(float width, float height, bool ignored, math::Matrix4& out);
    // Virtual pixel (0, 0) on the top-left corner of a width × height target, (width, height) on the
    // bottom-right one.
    static void OrthoProjection(float width, float height, math::Matrix4& out);
    virtual TWResultEnum CreateTexture(std::unique_ptr<Texture>& out) = 0;
    virtual TWResultEnum CreateShaderImpl(const std::string& vertexText, const std::string& pixelText,
                                          std::unique_ptr<ShaderImpl>& out) = 0;
    virtual TWResultEnum CreateGeomShaderImpl(std::unique_ptr<ShaderImpl>& out) = 0;
    virtual TWResultEnum CreateTexturedShaderImpl(std::unique_ptr<ShaderImpl>& out) = 0;
    virtual TWResultEnum CreateTintShaderImpl(std::unique_ptr<ShaderImpl>& out) = 0;
    virtual TWResultEnum CreateVertexBuffer(const VertexType& type, int count, bool dynamic,
                                            std::unique_ptr<Buffer>& out) = 0;
    virtual TWResultEnum CreateIndexBuffer(int indexSize, int count, bool dynamic,
                                           std::unique_ptr<Buffer>& out) = 0;
    virtual bool IsDeviceReady();
    virtual TWResultEnum ClearTarget(unsigned flags, const math::Point4& color, float z, int stencil) = 0;
    virtual TWResultEnum BeginScene() = 0;
    virtual TWResultEnum EndScene() = 0;
    virtual TWResultEnum DoPresent() = 0;
    virtual TWResultEnum SetRenderTarget(Texture* texture) = 0;
    virtual TWResultEnum BindShader(ShaderImpl* shader) = 0;
    virtual TWResultEnum SetVertexFormat(int vertexTypeId) = 0;
    virtual TWResultEnum SetVertexBuffer(Buffer* buffer) = 0;
    virtual TWResultEnum SetIndexBuffer(Buffer* buffer) = 0;
    virtual TWResultEnum SetBlendMode(int mode) = 0;
    virtual TWResultEnum SetScissorEnable(bool enabled) = 0;
    virtual TWResultEnum SetScissorRect(int x, int y, int width, int height) = 0;
    virtual TWResultEnum SetDepth(bool test, bool write) = 0;
    virtual TWResultEnum DrawPrimitive(int type, int start, int count) = 0;
    virtual TWResultEnum DrawIndexedPrimitive(int type, int base, int startIndex, int count, int minIndex,
                                              int vertexCount) = 0;
    virtual void OnStateReset() {}
    virtual void ScreenRectToDevice(const math::Rect& in, math::IntRect& out) const;

    // Frame recording.
    TWResultEnum BeginFrame();
    TWResultEnum EndFrame();
    TWResultEnum Present();
    TWResultEnum Replay();
    TWResultEnum RecordClear(unsigned flags, const math::Point4& color, float z, int stencil);
    void ApplyState(const RenderState& state, bool force = false);
    TWResultEnum QueueDraw(int type, int start, int count);
    TWResultEnum QueueIndexedDraw(int type, int startIndex, int count, int minIndex, int vertexCount);
    // Writes the pending draw, if any.
    TWResultEnum EmitPendingDraw();
    bool InFrame() const { return mInFrame; }

    // Images. CreateImage: the image of a named texture (a file of the data root, found with or without its
    // extension, or an entry of the container); `info` receives the texture's description when given.
    [[nodiscard]] TWResultEnum CreateImage(const base::WString& name, ImageSource* container,
                                           std::unique_ptr<Image>& out, ImageInfo* info = nullptr);
    [[nodiscard]] TWResultEnum CreateRenderTargetImage(int width, int height,
                                                       std::unique_ptr<RenderTargetImage>& out,
                                                       bool withProjection);
    // Keeps a picture drawn once into a render target: an image of a managed texture with a copy of the
    // target's pixels (see Texture::CreateCopyOf), which device loss and reset leave as it is. The drawing
    // into the target must have been carried out, so this fails inside a frame.
    TWResultEnum CopyTargetImage(const RenderTargetImage& target, std::unique_ptr<Image>& out);

    // Space for n vertices of the type / n indices of 2 or 4 bytes in this frame.
    TWResultEnum ReserveVertices(const VertexType& type, int n, Reservation& out);
    TWResultEnum ReserveIndices(int indexSize, int n, Reservation& out);

    // Registries of device objects, told about device loss and reset.
    void RegisterBuffer(Buffer* b) { mBuffers.push_back(b); }
    void UnregisterBuffer(Buffer* b);
    void RegisterTexture(Texture* t) { mTextures.push_back(t); }
    void UnregisterTexture(Texture* t);
    void RegisterShader(ShaderImpl* s) { mShaders.push_back(s); }
    void UnregisterShader(ShaderImpl* s);
    size_t TextureCount() const { return mTextures.size(); }

    Shader* GeomShader() const { return mGeomShader.get(); }
    ShaderTextured* TexturedShader() const { return mTexturedShader.get(); }
    ShaderTextured* TintShader() const { return mTintShader.get(); }
    const math::Matrix4& Projection() const { return mProjection; }
    float ScreenScaleX() const { return mScreenScaleX; }
    float ScreenScaleY() const { return mScreenScaleY; }
    float ScreenTranslateX() const { return mScreenTranslateX; }
    float ScreenTranslateY() const { return mScreenTranslateY; }
    const DeviceCaps& Caps() const { return mCaps; }
    CommandBuffer& Commands() { return mCommands; }
    bool IsLost() const { return mLost; }
    const RenderState& AppliedState() const { return mApplied; }
    const RenderState& RequestedState() const { return mRequested; }

    // Device loss and reset as the device reports them.
    void LostDevice();
    TWResultEnum ResetDevice();

protected:
    // The device-independent part of start-up: built-in shaders, buffer caches, projection, mapping.
    TWResultEnum InitCommon(const RenderInitParam& param);
    void TakeParams(const RenderInitParam& param);
    void ReleaseCommon();

    // Device hooks of IsDeviceReady, LostDevice and ResetDevice.
    virtual bool IsWindowDrawable() = 0;
    virtual bool IsWindowed() const { return mWindowed; }
    virtual DeviceStatus TestDevice() = 0;
    virtual DeviceStatus DoResetDevice() = 0;  // reset with the current size and windowed flag
    virtual void OnDeviceLost() {}             // release what the device half holds (back-buffer surface)
    virtual void InitDeviceState() {}
    virtual void SleepMs(int ms);

    DeviceCaps mCaps;
    RenderState mApplied;
    RenderState mRequested;
    bool mAppliedValid = false;
    bool mDirty = true;
    CommandBuffer mCommands;
    bool mInFrame = false;

    struct PendingDraw {
        int type = kNoPrimitive;
        int start = 0;
        int count = 0;
        int minIndex = 0;
        int vertexCount = 0;
        bool indexed = false;
    } mPending;

    math::Matrix4 mProjection;
    float mScreenScaleX = 1.0f, mScreenScaleY = 1.0f;
    float mScreenTranslateX = 0.0f, mScreenTranslateY = 0.0f;
    unsigned mWidth = 0, mHeight = 0;
    bool mWindowed = true;
    bool mLost = false;

    std::unique_ptr<Shader> mGeomShader;
    std::unique_ptr<ShaderTextured> mTexturedShader;
    std::unique_ptr<ShaderTextured> mTintShader;
    std::vector<std::unique_ptr<BufferDoubleCache>> mVertexCaches;  // by vertex type id; null without pool
    BufferDoubleCache mIndex16;
    BufferDoubleCache mIndex32;
    std::vector<Buffer*> mBuffers;
    std::vector<Texture*> mTextures;
    std::vector<ShaderImpl*> mShaders;
    bool mDeferred = true;

private:
    TWResultEnum FlushState();
    TWResultEnum ReplayOne(uint32_t op, bool& end);
    bool MergesWithPending(int type, bool indexed, int start) const;

    bool mReplayDepthTest = false;
    bool mReplayDepthWrite = true;
};

// Vertices per primitive of a list type (3, 2, 1), 0 for strips and fans.
int VerticesPerPrimitive(int type);
// Primitive count for an index (or vertex) count.
int PrimitiveCount(int type, int count);

}  // namespace render
