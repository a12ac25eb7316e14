#pragma once

#include <string>
#include <vector>

#include "Tarnwell/Core/Render/Render.h"
#include "Tarnwell/Core/Render/Texture.h"

namespace render {

// A device that draws nothing: every device call is written to a readable journal, textures keep their
// uploaded bytes, and the device status is whatever the owner sets. Used for headless runs and to test
// the recording, replay and device-loss logic.
class RenderNull : public Render {
public:
    RenderNull();
    ~RenderNull() override;

    TWResultEnum InitRender(void* window, const RenderInitParam& param) override;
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

    // The journal: one line per device call ("draw 3 0 2", "setvar 1 tex", ...).
    std::vector<std::string> journal;
    // What the window and device report.
    bool drawable = true;
    bool windowed = true;
    DeviceStatus status = DeviceStatus::Ok;
    DeviceStatus resetAnswer = DeviceStatus::Ok;
    int sleeps = 0;
    int resets = 0;
    int losses = 0;
    int failCreateShaders = 0;  // the next n shader creations fail
    std::string lastVertexText, lastPixelText;

protected:
    bool IsWindowDrawable() override { return drawable; }
    bool IsWindowed() const override { return windowed; }
    DeviceStatus TestDevice() override { return status; }
    DeviceStatus DoResetDevice() override;
    void OnDeviceLost() override { ++losses; }
    void SleepMs(int) override { ++sleeps; }

private:
    TWResultEnum Log(std::string line);
};

// A texture of the null device: keeps the uploaded top level.
class TextureNull : public Texture {
public:
    explicit TextureNull(Render* render) : Texture(render) {}
    ~TextureNull() override;
    std::vector<uint8_t> pixels;
    int uploads = 0;

protected:
    TWResultEnum DeviceCreate(int width, int height, int format, Kind kind) override;
    TWResultEnum DeviceUpload(const uint8_t* data, size_t bytes, int pitch) override;
    TWResultEnum DeviceCopy(const Texture& source) override;
    void DeviceRelease() override;
};

}  // namespace render
