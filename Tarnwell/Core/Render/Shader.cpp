#include "Tarnwell/Core/Render/Shader.h"

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/Path.h"
#include "Tarnwell/Core/Render/CommandBuffer.h"
#include "Tarnwell/Core/Render/Image.h"
#include "Tarnwell/Core/Render/Render.h"

namespace render {

void ShaderVariable::MarkChanged() {
    mChanged = true;
    if (mOwner)
        mOwner->SetChanged();
}

bool ShaderScalarPointer::Record(CommandBuffer& out) const {
    return out.Put(mValue);
}

TWResultEnum ShaderScalarPointer::Replay(CommandBuffer& in) {
    const math::Matrix4* m = nullptr;
    if (!in.Get(m))
        return TW_FAIL;
    if (!mDevice || !m)
        return TW_OK;
    return mDevice->SetMatrix(m);
}

void ShaderScalarPointer::Set(const math::Matrix4* value) {
    if (value == mValue)
        return;
    mValue = value;
    MarkChanged();
}

bool ShaderScalarVariable::Record(CommandBuffer& out) const {
    return out.Put(mValue);
}

TWResultEnum ShaderScalarVariable::Replay(CommandBuffer& in) {
    math::Point4 v;
    if (!in.Get(v))
        return TW_FAIL;
    if (!mDevice)
        return TW_OK;
    return mDevice->SetVector4(v);
}

void ShaderScalarVariable::Set(const math::Point4& value) {
    if (mHasValue && value == mValue)
        return;
    mValue = value;
    mHasValue = true;
    MarkChanged();
}

bool ShaderTextureVariable::Record(CommandBuffer& out) const {
    return out.Put(mValue);
}

TWResultEnum ShaderTextureVariable::Replay(CommandBuffer& in) {
    Texture* t = nullptr;
    if (!in.Get(t))
        return TW_FAIL;
    if (!mDevice)
        return TW_OK;
    return mDevice->SetTexture(t);
}

void ShaderTextureVariable::Set(Texture* texture) {
    if (texture == mValue)
        return;
    mValue = texture;
    MarkChanged();
}

ShaderImpl::ShaderImpl(Render* render) : mRender(render) {
    if (mRender)
        mRender->RegisterShader(this);
}

ShaderImpl::~ShaderImpl() {
    if (mRender)
        mRender->UnregisterShader(this);
}

void ShaderImpl::MarkAllChanged() {
    for (auto& v : mVariables)
        v->MarkChanged();
    mChanged = true;
}

bool ShaderImpl::RecordVariables(CommandBuffer& out) {
    uint8_t count = 0;
    for (auto& v : mVariables)
        if (v->IsChanged())
            ++count;
    bool ok = out.Put(count);
    for (size_t i = 0; i < mVariables.size() && ok; ++i) {
        ShaderVariable& v = *mVariables[i];
        if (!v.IsChanged())
            continue;
        ok = out.Put(static_cast<uint8_t>(i)) && v.Record(out);
        v.ClearChanged();
    }
    mChanged = false;
    return ok;
}

TWResultEnum ShaderImpl::ReplayVariables(CommandBuffer& in) {
    uint8_t count = 0;
    if (!in.Get(count))
        return TW_FAIL;
    for (int i = 0; i < count; ++i) {
        uint8_t index = 0;
        if (!in.Get(index) || index >= mVariables.size())
            return TW_FAIL;
        TWResultEnum r = mVariables[index]->Replay(in);
        if (r != TW_OK)
            return r;
    }
    return TW_OK;
}

Shader::~Shader() {
    Shader::DoUnload();
}

void Shader::Adopt(std::unique_ptr<ShaderImpl> impl) {
    Shader::DoUnload();
    mImpl = std::move(impl);
    mLoaded = mImpl != nullptr;
}

TWResultEnum Shader::DoLoad() {
    if (!mRender) {
        TW_LOG_ERROR(u"Shader %s: no renderer to build it with\n", mName);
        return TW_FAIL;
    }
    const std::string vertex = file::ReadTextFile(mName + u"VS.glsl");
    const std::string pixel = file::ReadTextFile(mName + u"PS.glsl");
    if (vertex.empty() || pixel.empty()) {
        TW_LOG_ERROR(u"Shader %s: the program %s is missing or empty\n", mName,
                     vertex.empty() ? u"VS.glsl" : u"PS.glsl");
        return TW_FAIL;
    }
    std::unique_ptr<ShaderImpl> impl;
    TWResultEnum r = mRender->CreateShaderImpl(vertex, pixel, impl);
    if (r != TW_OK) {
        TW_LOG_ERROR(u"Shader %s: the programs do not compile\n", mName);
        return r;
    }
    mImpl = std::move(impl);
    r = BindVariables();
    if (r != TW_OK) {
        TW_LOG_ERROR(u"Shader %s: the programs lack a variable the shader needs\n", mName);
        DoUnload();
    }
    return r;
}

TWResultEnum Shader::DoUnload() {
    mProjection = nullptr;
    mImpl.reset();
    return TW_OK;
}

TWResultEnum Shader::BindVariables() {
    if (!mImpl)
        return TW_FAIL;
    auto device = mImpl->CreateScalarVariable(mProjectionName, kVertexConstant);
    if (!device)
        return TW_FAIL;
    mProjection = mImpl->AddVariable(std::make_unique<ShaderScalarPointer>(mImpl.get(), std::move(device)));
    return TW_OK;
}

void Shader::SetProjection(const math::Matrix4* projection) {
    if (mProjection)
        mProjection->Set(projection);
}

TWResultEnum ShaderTextured::BindVariables() {
    TWResultEnum r = Shader::BindVariables();
    if (r != TW_OK)
        return r;
    auto device = mImpl->CreateTextureVariable(mTextureName);
    if (!device)
        return TW_FAIL;
    mTexture = mImpl->AddVariable(std::make_unique<ShaderTextureVariable>(mImpl.get(), std::move(device)));
    return TW_OK;
}

void ShaderTextured::SetTexture(Texture* texture) {
    if (mTexture)
        mTexture->Set(texture);
}

void ShaderTextured::SetTexture(const Image* image) {
    SetTexture(image ? image->GetTexture() : nullptr);
}

}  // namespace render
