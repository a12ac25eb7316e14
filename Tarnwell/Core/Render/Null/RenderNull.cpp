#include "Tarnwell/Core/Render/Null/RenderNull.h"

#include <cstdio>

namespace render {

namespace {

class BufferNull : public Buffer {
public:
    explicit BufferNull(Render* r) : Buffer(r) {}
    ~BufferNull() override {
        if (mHasDevice)
            DeviceRelease();
    }

protected:
    TWResultEnum DeviceCreate() override { return TW_OK; }
    void DeviceRelease() override {}
    TWResultEnum DeviceUpload(const uint8_t*, size_t) override { return TW_OK; }
};

std::string Fmt(const char* format, double a = 0, double b = 0, double c = 0, double d = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, format, a, b, c, d);
    return buf;
}

class ScalarNull : public ShaderScalarVariableImpl {
public:
    ScalarNull(RenderNull* r, std::string name) : mRender(r), mName(std::move(name)) {}
    TWResultEnum SetMatrix(const math::Matrix4* m) override {
        mRender->journal.push_back("setmatrix " + mName + Fmt(" %g", m ? m->m[0][0] : 0));
        return TW_OK;
    }
    TWResultEnum SetVector4(const math::Point4& v) override {
        mRender->journal.push_back("setvector " + mName + Fmt(" %g %g %g %g", v.x, v.y, v.z, v.w));
        return TW_OK;
    }
    TWResultEnum SetFloat(float f) override {
        mRender->journal.push_back("setfloat " + mName + Fmt(" %g", f));
        return TW_OK;
    }

private:
    RenderNull* mRender;
    std::string mName;
};

class TextureVarNull : public ShaderTextureVariableImpl {
public:
    TextureVarNull(RenderNull* r, std::string name) : mRender(r), mName(std::move(name)) {}
    TWResultEnum SetTexture(Texture* t) override {
        mRender->journal.push_back("settexture " + mName + Fmt(" %g", t ? t->Width() : 0));
        return TW_OK;
    }

private:
    RenderNull* mRender;
    std::string mName;
};

// Programs are plain texts: a variable exists when its name occurs in the matching text.
class ShaderImplNull : public ShaderImpl {
public:
    ShaderImplNull(RenderNull* r, std::string vs, std::string ps)
        : ShaderImpl(r), mNull(r), mVs(std::move(vs)), mPs(std::move(ps)) {}
    std::unique_ptr<ShaderScalarVariableImpl> CreateScalarVariable(const std::string& name,
                                                                   int kind) override {
        (void)kind;
        return std::make_unique<ScalarNull>(mNull, name);
    }
    std::unique_ptr<ShaderTextureVariableImpl> CreateTextureVariable(const std::string& name) override {
        if (mPs.find(name) == std::string::npos)
            return nullptr;
        return std::make_unique<TextureVarNull>(mNull, name);
    }

private:
    RenderNull* mNull;
    std::string mVs, mPs;
};

}  // namespace

TextureNull::~TextureNull() {
    if (mHasDevice)
        DeviceRelease();
}

TWResultEnum TextureNull::DeviceCreate(int width, int height, int, Kind) {
    pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    return TW_OK;
}

TWResultEnum TextureNull::DeviceUpload(const uint8_t* data, size_t bytes, int) {
    pixels.assign(data, data + bytes);
    ++uploads;
    return TW_OK;
}

TWResultEnum TextureNull::DeviceCopy(const Texture& source) {
    pixels = static_cast<const TextureNull&>(source).pixels;
    return TW_OK;
}

void TextureNull::DeviceRelease() {
    pixels.clear();
}

RenderNull::RenderNull() = default;

RenderNull::~RenderNull() {
    ReleaseCommon();
}

TWResultEnum RenderNull::InitRender(void*, const RenderInitParam& param) {
    mCaps.maxTextureWidth = mCaps.maxTextureHeight = 16384;
    mCaps.maxVertexIndex = 0xFFFFFF;
    mCaps.vertexShaderLevel = 30;
    mCaps.pixelShaderLevel = 30;
    mCaps.scissor = true;
    for (bool& d : mCaps.dxt)
        d = true;
    return InitCommon(param);
}

TWResultEnum RenderNull::CreateTexture(std::unique_ptr<Texture>& out) {
    out = std::make_unique<TextureNull>(this);
    return TW_OK;
}

TWResultEnum RenderNull::CreateShaderImpl(const std::string& vs, const std::string& ps,
                                          std::unique_ptr<ShaderImpl>& out) {
    lastVertexText = vs;
    lastPixelText = ps;
    if (failCreateShaders > 0) {
        --failCreateShaders;
        return TW_FAIL;
    }
    if (vs.empty() || ps.empty())
        return TW_FAIL;
    out = std::make_unique<ShaderImplNull>(this, vs, ps);
    return TW_OK;
}

TWResultEnum RenderNull::CreateGeomShaderImpl(std::unique_ptr<ShaderImpl>& out) {
    return CreateShaderImpl("geom Proj", "geom", out);
}
TWResultEnum RenderNull::CreateTexturedShaderImpl(std::unique_ptr<ShaderImpl>& out) {
    return CreateShaderImpl("multiply Proj", "multiply TextureSampler", out);
}
TWResultEnum RenderNull::CreateTintShaderImpl(std::unique_ptr<ShaderImpl>& out) {
    return CreateShaderImpl("tint Proj", "tint TextureSampler", out);
}

TWResultEnum RenderNull::CreateVertexBuffer(const VertexType& type, int count, bool dynamic,
                                            std::unique_ptr<Buffer>& out) {
    auto b = std::make_unique<BufferNull>(this);
    TWResultEnum r = b->CreateVertex(type, count, dynamic);
    if (r == TW_OK)
        out = std::move(b);
    return r;
}

TWResultEnum RenderNull::CreateIndexBuffer(int indexSize, int count, bool dynamic,
                                           std::unique_ptr<Buffer>& out) {
    auto b = std::make_unique<BufferNull>(this);
    TWResultEnum r = b->CreateIndex(indexSize, count, dynamic);
    if (r == TW_OK)
        out = std::move(b);
    return r;
}

TWResultEnum RenderNull::Log(std::string line) {
    journal.push_back(std::move(line));
    return TW_OK;
}

TWResultEnum RenderNull::ClearTarget(unsigned flags, const math::Point4& c, float, int) {
    return Log(Fmt("clear %g ", flags) + Fmt("%g %g %g %g", c.x, c.y, c.z, c.w));
}
TWResultEnum RenderNull::BeginScene() {
    return Log("begin");
}
TWResultEnum RenderNull::EndScene() {
    return Log("end");
}
TWResultEnum RenderNull::DoPresent() {
    return Log("present");
}
TWResultEnum RenderNull::SetRenderTarget(Texture* t) {
    return Log(t ? "target texture" : "target backbuffer");
}
TWResultEnum RenderNull::BindShader(ShaderImpl* s) {
    return Log(s ? "shader" : "shader none");
}
TWResultEnum RenderNull::SetVertexFormat(int id) {
    return Log(Fmt("format %g", id));
}
TWResultEnum RenderNull::SetVertexBuffer(Buffer*) {
    return Log("vertexbuffer");
}
TWResultEnum RenderNull::SetIndexBuffer(Buffer*) {
    return Log("indexbuffer");
}
TWResultEnum RenderNull::SetBlendMode(int mode) {
    return Log(Fmt("blend %g", mode));
}
TWResultEnum RenderNull::SetScissorEnable(bool on) {
    return Log(Fmt("scissor %g", on ? 1 : 0));
}
TWResultEnum RenderNull::SetScissorRect(int x, int y, int w, int h) {
    return Log(Fmt("scissorrect %g %g %g %g", x, y, w, h));
}
TWResultEnum RenderNull::SetDepth(bool test, bool write) {
    return Log(Fmt("depth %g %g", test ? 1 : 0, write ? 1 : 0));
}
TWResultEnum RenderNull::DrawPrimitive(int type, int start, int count) {
    return Log(Fmt("draw %g %g %g", type, start, count));
}
TWResultEnum RenderNull::DrawIndexedPrimitive(int type, int, int startIndex, int count, int minIndex,
                                              int vertexCount) {
    return Log(Fmt("drawindexed %g %g %g ", type, startIndex, count) + Fmt("%g %g", minIndex, vertexCount));
}

DeviceStatus RenderNull::DoResetDevice() {
    ++resets;
    return resetAnswer;
}

}  // namespace render
