/*
 * Compiles, links and feeds the GL programs behind shaders. Build compiles a vertex text and a
 * pixel text with Compile, binds the fixed attribute slots and links them into mProgram. The
 * Create*Variable methods then hand out uniform setters tied to that program. Every uniform upload
 * goes through WithProgram, which switches to this program only while the upload runs if the
 * renderer has another one in use. The "Proj" uniform is not uploaded as given:
 * SetProjectionSource keeps a copy, and ReapplyProjection uploads it corrected for the renderer's
 * current target.
 */
#include "Tarnwell/Core/Render/GL/ShaderGL.h"

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/Render/GL/RenderGL.h"

namespace render {

// Untextured program: the position goes through Proj and the per-vertex colour reaches the pixel
// unchanged.
const char* const kGeomVertexGLSL = R"(#version 330 core
// geometry
uniform mat4 Proj;
in vec3 inPos;
in vec4 inColor;
out vec4 vColor;
void main() {
    gl_Position = Proj * vec4(inPos, 1.0);
    vColor = inColor;
}
)";

const char* const kGeomPixelGLSL = R"(#version 330 core
// geometry
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

const char* const kTexturedVertexGLSL = R"(#version 330 core
// textured multiply
uniform mat4 Proj;
in vec4 inPos;
in vec4 inColor;
in vec4 inTint;
in vec2 inTex;
out vec4 vColor;
out vec2 vTex;
void main() {
    gl_Position = Proj * inPos;
    vColor = inColor;
    vTex = inTex;
}
)";

// The output is the vertex colour times the texel, channel by channel, so a white vertex colour
// shows the texture as it is.
const char* const kMultiplyPixelGLSL = R"(#version 330 core
// textured multiply
uniform sampler2D TextureSampler;
in vec4 vColor;
in vec2 vTex;
out vec4 outColor;
void main() { outColor = vColor * texture(TextureSampler, vTex); }
)";

// Only the tint's second and third components (g, b) are passed on; the pixel stage uses them as
// two weights.
const char* const kTintVertexGLSL = R"(#version 330 core
// textured tint
uniform mat4 Proj;
in vec4 inPos;
in vec4 inColor;
in vec4 inTint;
in vec2 inTex;
out vec4 vColor;
out vec2 vTex;
out vec2 vTint;
void main() {
    gl_Position = Proj * inPos;
    vColor = inColor;
    vTex = inTex;
    vTint = inTint.gb;
}
)";

const char* const kTintPixelGLSL = R"(#version 330 core
// textured tint
uniform sampler2D TextureSampler;
in vec4 vColor;
in vec2 vTex;
in vec2 vTint;
out vec4 outColor;
void main() {
    vec4 t = texture(TextureSampler, vTex);
    outColor = vec4(t.rgb * vTint.y + vColor.rgb * vTint.x, t.a * vColor.a);
}
)";

// These slot numbers must match the glBindAttribLocation calls in Build, so that a vertex element
// found by name feeds the right shader input.
int AttribLocation(const std::string& name) {
    if (name == "pos")
        return 0;
    if (name == "diff")
        return 1;
    if (name == "specular")
        return 2;
    if (name == "tutv")
        return 3;
    return -1;
}

namespace {

// Returns a shader's or a program's log with trailing NULs and newlines stripped, so that it fits
// inside a one-line message. A reported length of 0 or 1 holds at most the terminator, so the
// result is empty.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1)
        return {};
    std::string text(static_cast<size_t>(length), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n'))
        text.pop_back();
    return text;
}

// 0 on failure (the messages are logged either way).
GLuint Compile(GLenum kind, const std::string& text) {
    // Names the creating step in every message this function logs.
    const char* which = kind == GL_VERTEX_SHADER ? "CreateVertexShader" : "CreatePixelShader";
    if (text.empty()) {
        TW_LOG_ERROR(u"%s: empty program text\n", which);
        return 0;
    }
    GLuint s = glCreateShader(kind);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    // The log is read even on success, so that compiler warnings still reach the log below.
    std::string log = InfoLog(s, false);
    if (!ok) {
        TW_LOG_ERROR(u"%s: the program does not compile: %s\n", which, log);
        // The failed shader object is deleted here; the caller only sees 0 and has nothing to
        // free.
        glDeleteShader(s);
        return 0;
    }
    if (!log.empty())
        TW_LOG(u"%s\n", log);
    return s;
}

// A setter for one uniform location. A location of -1, meaning the name is not in the program,
// turns the plain setters into no-ops that still report TW_OK.
class ScalarGL : public ShaderScalarVariableImpl {
public:
    ScalarGL(ShaderImplGL* owner, GLint location, bool projection)
        : mOwner(owner), mLocation(location), mProjection(projection) {}
    TWResultEnum SetMatrix(const math::Matrix4* m) override {
        // The projection is stored rather than uploaded, so that it can be corrected again after
        // each target change; a null matrix clears it.
        if (mProjection) {
            mOwner->SetProjectionSource(mLocation, m);
            return TW_OK;
        }
        if (mLocation < 0 || !m)
            return TW_OK;
        mOwner->WithProgram([&] { glUniformMatrix4fv(mLocation, 1, GL_FALSE, &m->m[0][0]); });
        return TW_OK;
    }
    TWResultEnum SetVector4(const math::Point4& v) override {
        if (mLocation >= 0)
            mOwner->WithProgram([&] { glUniform4f(mLocation, v.x, v.y, v.z, v.w); });
        return TW_OK;
    }
    TWResultEnum SetFloat(float f) override {
        if (mLocation >= 0)
            mOwner->WithProgram([&] { glUniform1f(mLocation, f); });
        return TW_OK;
    }

private:
    ShaderImplGL* mOwner;
    GLint mLocation;
    bool mProjection;
};

// Always binds to texture unit 0, the unit CreateTextureVariable gives the sampler. A null texture
// unbinds unit 0.
class TextureVarGL : public ShaderTextureVariableImpl {
public:
    TWResultEnum SetTexture(Texture* texture) override {
        glActiveTexture(GL_TEXTURE0);
        auto* t = static_cast<TextureGL*>(texture);
        glBindTexture(GL_TEXTURE_2D, t ? t->Id() : 0);
        return TW_OK;
    }
};

}  // namespace

ShaderImplGL::ShaderImplGL(RenderGL* render) : ShaderImpl(render), mGL(render) {}

ShaderImplGL::~ShaderImplGL() {
    // mGL is null after Detach, which has already deregistered and deleted the program.
    if (!mGL)
        return;
    mGL->ForgetShader(this);
    if (mProgram)
        glDeleteProgram(mProgram);
}

void ShaderImplGL::Detach() {
    if (mGL) {
        mGL->ForgetShader(this);
        if (mProgram)
            glDeleteProgram(mProgram);
    }
    // With the program at 0 and no renderer, WithProgram and ReapplyProjection do nothing
    // afterwards, and the destructor deletes nothing a second time.
    mProgram = 0;
    mGL = nullptr;
    ShaderImpl::Detach();
}

template <class F>
void ShaderImplGL::WithProgram(F f) {
    if (!mGL || !mProgram)
        return;
    // Example: with shader A in use, an upload to B runs glUseProgram(B), the upload, then
    // glUseProgram(A). With nothing bound, it restores program 0. When this shader is already the
    // bound one, nothing is switched.
    ShaderImplGL* bound = mGL->BoundShader();
    if (bound != this)
        glUseProgram(mProgram);
    f();
    if (bound != this)
        glUseProgram(bound ? bound->Program() : 0);
}

TWResultEnum ShaderImplGL::Build(const std::string& vertexText, const std::string& pixelText) {
    // The texts are stored before compiling, so they are kept even when the build fails.
    mVertexText = vertexText;
    mPixelText = pixelText;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexText);
    if (!vs)
        return TW_FAIL;
    GLuint ps = Compile(GL_FRAGMENT_SHADER, pixelText);
    if (!ps) {
        glDeleteShader(vs);
        return TW_FAIL;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, ps);
    // Attribute and output bindings only take effect at the next link, so they must come before
    // glLinkProgram.
    glBindAttribLocation(p, 0, kAttribPosition);
    glBindAttribLocation(p, 1, kAttribColor);
    glBindAttribLocation(p, 2, kAttribTint);
    glBindAttribLocation(p, 3, kAttribTexCoord);
    glBindFragDataLocation(p, 0, "outColor");
    glLinkProgram(p);
    // The shaders are already attached, so deleting them now only marks them; GL frees them
    // together with the program.
    glDeleteShader(vs);
    glDeleteShader(ps);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        TW_LOG_ERROR(u"The shader programs do not link: %s\n", InfoLog(p, true));
        glDeleteProgram(p);
        return TW_FAIL;
    }
    // mProgram changes only on success; after a failure the object keeps its previous program.
    mProgram = p;
    return TW_OK;
}

std::unique_ptr<ShaderScalarVariableImpl> ShaderImplGL::CreateScalarVariable(const std::string& name, int) {
    if (!mProgram)
        return nullptr;
    GLint location = glGetUniformLocation(mProgram, name.c_str());
    // A uniform named "Proj" gets the projection path in ScalarGL, even when the program does not
    // have that uniform (location -1).
    return std::make_unique<ScalarGL>(this, location, name == "Proj");
}

std::unique_ptr<ShaderTextureVariableImpl> ShaderImplGL::CreateTextureVariable(const std::string& name) {
    if (!mProgram)
        return nullptr;
    GLint location = glGetUniformLocation(mProgram, name.c_str());
    if (location < 0)
        return nullptr;
    // The sampler is pointed at unit 0 once, through WithProgram, because glUniform1i acts on the
    // program in use.
    WithProgram([&] { glUniform1i(location, 0); });
    return std::make_unique<TextureVarGL>();
}

void ShaderImplGL::SetProjectionSource(GLint location, const math::Matrix4* m) {
    mProjLocation = location;
    mHasProj = m != nullptr;
    if (m)
        mProj = *m;
    ReapplyProjection();
}

void ShaderImplGL::ReapplyProjection() {
    if (!mGL || !mHasProj || mProjLocation < 0)
        return;
    // Direct3D 9 puts pixel centres on integer coordinates, GL half a pixel further: move the clip-space
    // result by half a target pixel, and flip y when drawing into a texture so that it reads upright.
    math::Matrix4 m = mProj;
    // A target size of 0 falls back to 1, so the divisions below stay finite.
    float w = static_cast<float>(mGL->TargetWidth() > 0 ? mGL->TargetWidth() : 1);
    float h = static_cast<float>(mGL->TargetHeight() > 0 ? mGL->TargetHeight() : 1);
    float flip = mGL->TargetFlipped() ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i) {
        // Under GL's column-major reading of &m.m[0][0], m[i][0] and m[i][3] are rows 0 and 3 of
        // column i. So clip x becomes x + w_clip/width, which is 1/width in device coordinates:
        // half of the 2/width that one pixel spans. For width 800 that is 1/800.
        m.m[i][0] = m.m[i][0] + m.m[i][3] / w;
        m.m[i][1] = flip * (m.m[i][1] - m.m[i][3] / h);
    }
    WithProgram([&] { glUniformMatrix4fv(mProjLocation, 1, GL_FALSE, &m.m[0][0]); });
}

}  // namespace render
