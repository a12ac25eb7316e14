#include "Vard/Shell/TMobShader.h"

TWResultEnum TMobShader::BindVariables() {
    if (!mImpl)
        return TW_FAIL;
    auto device = mImpl->CreateScalarVariable("color2", render::kPixelConstant);
    if (!device)
        return TW_FAIL;
    mColor2 =
        mImpl->AddVariable(std::make_unique<render::ShaderScalarVariable>(mImpl.get(), std::move(device)));
    return ShaderTextured::BindVariables();
}

TWResultEnum TMobShader::DoUnload() {
    mColor2 = nullptr;
    return ShaderTextured::DoUnload();
}

void TMobShader::SetColor2(float r, float g, float b, float a) {
    if (mColor2)
        mColor2->Set({r, g, b, a});
}
