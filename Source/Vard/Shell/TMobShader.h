#pragma once

#include "Tarnwell/Core/Render/Shader.h"

// The enemy shader: a textured shader from "vard/Shaders/MobShader/DX/" with a per-sprite colour
// "color2" (a constant of the pixel program) that the battle sets before each enemy sprite. A resource
// kind of its own. Its variables by index: "color2", "Proj", "TextureSampler".
class TMobShader : public resource::ResourceKind<TMobShader, render::ShaderTextured> {
public:
    static constexpr char16_t kFolder[] = u"vard/Shaders/MobShader/DX/";

    TWResultEnum BindVariables() override;
    TWResultEnum DoUnload() override;
    // Marks the variable changed only when a component differs from the stored value.
    void SetColor2(float r, float g, float b, float a);
    render::ShaderScalarVariable* Color2() const { return mColor2; }

private:
    render::ShaderScalarVariable* mColor2 = nullptr;
};
