#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Result.h"
#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/Render/Math.h"
#include "Tarnwell/Core/Resource/ResourceManager.h"

namespace render {

class Render;
class Texture;
class Image;
class CommandBuffer;
class ShaderImpl;

// Device side of a scalar program constant. Each setter answers 0 when the device took the value.
class ShaderScalarVariableImpl {
public:
    virtual ~ShaderScalarVariableImpl() = default;
    virtual TWResultEnum SetMatrix(const math::Matrix4* m) = 0;
    virtual TWResultEnum SetVector4(const math::Point4& v) = 0;
    virtual TWResultEnum SetVector3(float x, float y, float z) { return SetVector4({x, y, z, 1}); }
    virtual TWResultEnum SetVector2(float x, float y) { return SetVector4({x, y, 0, 1}); }
    virtual TWResultEnum SetFloat(float f) = 0;
};

// Device side of a sampler.
class ShaderTextureVariableImpl {
public:
    virtual ~ShaderTextureVariableImpl() = default;
    virtual TWResultEnum SetTexture(Texture* texture) = 0;
};

// Engine side of one variable: records its value into the frame and hands it to the device on replay.
class ShaderVariable {
public:
    explicit ShaderVariable(ShaderImpl* owner) : mOwner(owner) {}
    virtual ~ShaderVariable() = default;
    virtual bool Record(CommandBuffer& out) const = 0;
    virtual TWResultEnum Replay(CommandBuffer& in) = 0;
    void MarkChanged();
    bool IsChanged() const { return mChanged; }
    void ClearChanged() { mChanged = false; }

protected:
    ShaderImpl* mOwner;
    bool mChanged = true;
};

// A matrix held by pointer: the matrix is read when the frame is replayed.
class ShaderScalarPointer : public ShaderVariable {
public:
    ShaderScalarPointer(ShaderImpl* owner, std::unique_ptr<ShaderScalarVariableImpl> device)
        : ShaderVariable(owner), mDevice(std::move(device)) {}
    bool Record(CommandBuffer& out) const override;
    TWResultEnum Replay(CommandBuffer& in) override;
    void Set(const math::Matrix4* value);
    const math::Matrix4* Value() const { return mValue; }

private:
    std::unique_ptr<ShaderScalarVariableImpl> mDevice;
    const math::Matrix4* mValue = nullptr;
};

// Four floats.
class ShaderScalarVariable : public ShaderVariable {
public:
    ShaderScalarVariable(ShaderImpl* owner, std::unique_ptr<ShaderScalarVariableImpl> device)
        : ShaderVariable(owner), mDevice(std::move(device)) {}
    bool Record(CommandBuffer& out) const override;
    TWResultEnum Replay(CommandBuffer& in) override;
    void Set(const math::Point4& value);
    const math::Point4& Value() const { return mValue; }
    bool HasValue() const { return mHasValue; }

private:
    std::unique_ptr<ShaderScalarVariableImpl> mDevice;
    math::Point4 mValue;
    bool mHasValue = false;
};

class ShaderTextureVariable : public ShaderVariable {
public:
    ShaderTextureVariable(ShaderImpl* owner, std::unique_ptr<ShaderTextureVariableImpl> device)
        : ShaderVariable(owner), mDevice(std::move(device)) {}
    bool Record(CommandBuffer& out) const override;
    TWResultEnum Replay(CommandBuffer& in) override;
    void Set(Texture* texture);
    Texture* Value() const { return mValue; }

private:
    std::unique_ptr<ShaderTextureVariableImpl> mDevice;
    Texture* mValue = nullptr;
};

// Kind of a scalar variable: a constant of the vertex program or of the pixel program.
enum ShaderVariableKind : int { kVertexConstant = 0, kPixelConstant = 1 };

// Device half of a shader: the compiled programs and the variables. Registers with the renderer.
class ShaderImpl {
public:
    explicit ShaderImpl(Render* render);
    virtual ~ShaderImpl();
    ShaderImpl(const ShaderImpl&) = delete;
    ShaderImpl& operator=(const ShaderImpl&) = delete;

    virtual void OnResetDevice() { MarkAllChanged(); }
    virtual void OnLostDevice() {}
    virtual void OnBegin() {}
    virtual void OnEnd() { MarkAllChanged(); }
    // The renderer is going away: drop the device programs and forget it.
    virtual void Detach() { mRender = nullptr; }
    // The device-side variable for a program constant, or null when the program cannot take one.
    virtual std::unique_ptr<ShaderScalarVariableImpl> CreateScalarVariable(const std::string& name,
                                                                           int kind) = 0;
    virtual std::unique_ptr<ShaderTextureVariableImpl> CreateTextureVariable(const std::string& name) = 0;

    // Takes ownership; the position in the list is the variable's index in the frame records.
    template <class V>
    V* AddVariable(std::unique_ptr<V> v) {
        V* raw = v.get();
        mVariables.push_back(std::move(v));
        return raw;
    }
    const std::vector<std::unique_ptr<ShaderVariable>>& Variables() const { return mVariables; }
    void MarkAllChanged();
    bool IsChanged() const { return mChanged; }
    void SetChanged() { mChanged = true; }
    // Writes the count byte and the changed variables, then clears the changed flags.
    bool RecordVariables(CommandBuffer& out);
    // Reads one record written by RecordVariables and hands the values to the device.
    TWResultEnum ReplayVariables(CommandBuffer& in);

protected:
    std::vector<std::unique_ptr<ShaderVariable>> mVariables;
    Render* mRender;
    bool mChanged = true;
};

// A shader: the engine half with the projection variable "Proj". Built-in shaders are owned by the
// renderer; shaders from data are resources named by their folder (ending in "/"), which holds the two
// programs "VS.glsl" and "PS.glsl", read through the file manager (so from a pack as well).
class Shader : public resource::ResourceKind<Shader> {
public:
    Shader() = default;
    ~Shader() override;

    void SetRender(Render* render) { mRender = render; }
    Render* GetRender() const { return mRender; }
    // Built-in use: takes a compiled implementation and counts as loaded.
    void Adopt(std::unique_ptr<ShaderImpl> impl);

    // Reads and compiles the two programs of the folder, then binds the variables. Every failure (no
    // renderer, a missing program, one that does not compile, a missing variable) is logged and fails.
    TWResultEnum DoLoad() override;
    TWResultEnum DoUnload() override;
    virtual TWResultEnum BindVariables();

    void SetProjection(const math::Matrix4* projection);
    ShaderImpl* Impl() const { return mImpl.get(); }
    ShaderScalarPointer* ProjectionVariable() const { return mProjection; }

protected:
    Render* mRender = nullptr;
    std::unique_ptr<ShaderImpl> mImpl;
    std::string mProjectionName = "Proj";
    ShaderScalarPointer* mProjection = nullptr;
};

// A shader that samples one texture through "TextureSampler".
class ShaderTextured : public Shader {
public:
    TWResultEnum BindVariables() override;
    TWResultEnum DoUnload() override {
        mTexture = nullptr;
        return Shader::DoUnload();
    }
    void SetTexture(const Image* image);
    void SetTexture(Texture* texture);
    ShaderTextureVariable* TextureVariable() const { return mTexture; }

protected:
    std::string mTextureName = "TextureSampler";
    ShaderTextureVariable* mTexture = nullptr;
};

// Gets the shader resource of kind T named `name` (a folder ending in "/"), gives it the renderer and loads
// it. On success `out` takes the resource (letting go of what it held); on failure `out` stays as it was.
template <class T>
[[nodiscard]] TWResultEnum LoadShader(Render& render, const base::WString& name,
                                      resource::ResourceHandle<T>& out) {
    resource::ResourceHandle<T> shader = resource::ResourceManager::Instance().GetResource<T>(name);
    if (!shader)
        return TW_FAIL;
    shader->SetRender(&render);
    const TWResultEnum r = shader->Load();
    if (r == TW_OK)
        out = shader;
    return r;
}

}  // namespace render
