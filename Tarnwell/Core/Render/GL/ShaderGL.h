#pragma once

#include <epoxy/gl.h>

#include <string>

#include "Tarnwell/Core/Render/Shader.h"

namespace render {

class RenderGL;

// Attribute locations every program is linked with: the vertex elements by name.
constexpr const char* kAttribPosition = "inPos";     // "pos"
constexpr const char* kAttribColor = "inColor";      // "diff"
constexpr const char* kAttribTint = "inTint";        // the tint word element
constexpr const char* kAttribTexCoord = "inTex";     // "tutv"
int AttribLocation(const std::string& elementName);  // -1 for unknown elements

// A linked GLSL program pair. Uniform matrices are uploaded as `Proj * position` expects; the matrix named
// "Proj" gets the half-pixel and target-orientation correction of the current target.
class ShaderImplGL : public ShaderImpl {
public:
    explicit ShaderImplGL(RenderGL* render);
    ~ShaderImplGL() override;

    // Compiles and links; logs the compiler's messages. 0 on success.
    TWResultEnum Build(const std::string& vertexText, const std::string& pixelText);
    void Detach() override;
    std::unique_ptr<ShaderScalarVariableImpl> CreateScalarVariable(const std::string& name,
                                                                   int kind) override;
    std::unique_ptr<ShaderTextureVariableImpl> CreateTextureVariable(const std::string& name) override;

    GLuint Program() const { return mProgram; }
    // Uploads the projection again for the current target (after a target change).
    void ReapplyProjection();
    void SetProjectionSource(GLint location, const math::Matrix4* m);
    RenderGL* GetRenderGL() const { return mGL; }
    // Runs `f` with this program in use, restoring the bound one.
    template <class F>
    void WithProgram(F f);

private:
    RenderGL* mGL;
    GLuint mProgram = 0;
    std::string mVertexText, mPixelText;
    GLint mProjLocation = -1;
    // A copy of the last projection set: the matrix it came from may belong to a render target that is gone
    // by the time a later target change applies it again.
    math::Matrix4 mProj;
    bool mHasProj = false;
};

// Built-in program texts.
extern const char* const kGeomVertexGLSL;
extern const char* const kGeomPixelGLSL;
extern const char* const kTexturedVertexGLSL;
extern const char* const kMultiplyPixelGLSL;
extern const char* const kTintVertexGLSL;
extern const char* const kTintPixelGLSL;

}  // namespace render
