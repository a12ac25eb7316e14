#include "Vard/Shell/TMobShader.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Base/Log.h"
#include "Tarnwell/Core/File/FileManager.h"
#include "Tarnwell/Core/Render/CommandBuffer.h"
#include "Tarnwell/Core/Render/GL/RenderGL.h"
#include "Tarnwell/Core/Render/Graphics.h"
#include "Tarnwell/Core/Render/Image.h"

namespace fs = std::filesystem;
using base::WString;
using resource::ResourceHandle;

namespace {

class LineCapture : public base::LogOutput {
public:
    explicit LineCapture(std::vector<std::string>* lines) : mLines(lines) {}
    void Write(const WString& text) override { mLines->push_back(base::ToUtf8(text)); }

private:
    std::vector<std::string>* mLines;
};

std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(TW_SOURCE_DIR) + "/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Channel(uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

// A folder under the temporary folder, removed with its files.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "tw-mobshader-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            mPath = pattern + "/";
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!mPath.empty())
            fs::remove_all(mPath, ec);
    }
    const std::string& Path() const { return mPath; }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(mPath + name, std::ios::binary | std::ios::trunc) << bytes;
    }

private:
    std::string mPath;
};

// A GL window, a data root in a scratch folder holding the game's enemy shader programs, and a captured log.
class MobShaderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64, kHeight = 32;

    void SetUp() override {
        mOldCwd = fs::current_path();
        base::MainLog::Instance().AddPlainOutput(std::make_unique<LineCapture>(&mLog));
        const std::string folder = "vard/Shaders/MobShader/DX/";
        WriteData(folder + "VS.glsl", ReadSource("Content/root/" + folder + "VS.glsl"));
        WriteData(folder + "PS.glsl", ReadSource("Content/root/" + folder + "PS.glsl"));
        ASSERT_EQ(file::FileManager::Instance().SetDataRoot(base::FromUtf8(mScratch.Path())), TW_OK);

        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no display: " << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        mWindow =
            SDL_CreateWindow("mob shader test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (!mWindow)
            GTEST_SKIP() << "no GL window: " << SDL_GetError();
        mRender = std::make_unique<render::RenderGL>();
        render::RenderInitParam p;
        p.width = kWidth;
        p.height = kHeight;
        ASSERT_EQ(mRender->InitRender(mWindow, p), TW_OK);
    }
    void TearDown() override {
        mTexture.reset();
        base::singletones::DestroyAll();  // handles are gone: the shaders leave before their renderer
        mRender.reset();
        if (mWindow)
            SDL_DestroyWindow(mWindow);
        SDL_Quit();
        fs::current_path(mOldCwd);
    }
    void WriteData(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(mScratch.Path() + path).parent_path());
        mScratch.Write(path, text);
    }
    bool Logged(const std::string& part) const {
        for (const std::string& line : mLog)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    // A 2 x 1 texture: one opaque texel of the given colour and one fully transparent texel.
    render::Image MakeImage(uint32_t texel) {
        render::Render& r = *mRender;
        r.CreateTexture(mTexture);
        EXPECT_EQ(mTexture->CreateDynamic(2, 1), TW_OK);
        int words = 0, pitch = 0;
        uint8_t* bits = nullptr;
        EXPECT_EQ(mTexture->Lock(words, pitch, bits), TW_OK);
        const uint32_t texels[2] = {texel, 0x00FFFFFFu};
        std::memcpy(bits, texels, sizeof texels);
        EXPECT_EQ(mTexture->Unlock(), TW_OK);
        return render::Image(nullptr, mTexture.get(), 2, 1);
    }
    // Draws the image 1:1 at (8, 8) over a blue background with the shader and reads the two pixels back.
    std::pair<uint32_t, uint32_t> DrawWith(TMobShader* shader, const render::Image& image,
                                           const math::Point4& c2) {
        EXPECT_EQ(mRender->BeginFrame(), TW_OK);
        {
            render::Graphics g(*mRender);
            g.Clear(render::kClearTarget, math::Point4{0, 0, 1, 1});
            g.SetShader(shader);
            if (shader)
                shader->SetColor2(c2.x, c2.y, c2.z, c2.w);
            g.DrawImage(&image).Translate(8, 8);
        }
        EXPECT_EQ(mRender->EndFrame(), TW_OK);
        EXPECT_EQ(mRender->Replay(), TW_OK);
        int w = 0, h = 0;
        std::vector<uint32_t> pixels = mRender->ReadPixels(nullptr, w, h);
        EXPECT_EQ(w, kWidth);
        return {pixels[8 * kWidth + 8], pixels[8 * kWidth + 9]};
    }

    ScratchFolder mScratch;
    fs::path mOldCwd;
    std::vector<std::string> mLog;  // outlives the log, which writes its last line when destroyed
    SDL_Window* mWindow = nullptr;
    std::unique_ptr<render::RenderGL> mRender;
    std::unique_ptr<render::Texture> mTexture;
};

TEST_F(MobShaderTest, LoadsFromTheDataRootWithItsThreeVariables) {
    ResourceHandle<TMobShader> shader;
    ASSERT_EQ(render::LoadShader(*mRender, TMobShader::kFolder, shader), TW_OK);
    ASSERT_TRUE(shader);
    EXPECT_TRUE(shader->IsLoaded());
    const auto& variables = shader->Impl()->Variables();
    ASSERT_EQ(variables.size(), 3u);
    EXPECT_EQ(variables[0].get(), shader->Color2());
    EXPECT_EQ(variables[1].get(), shader->ProjectionVariable());
    EXPECT_EQ(variables[2].get(), shader->TextureVariable());
    EXPECT_FALSE(shader->Color2()->HasValue());
    // The enemy shader has a registry of its own.
    EXPECT_EQ(resource::ResourceManager::Instance().GetResourceCount<TMobShader>(), 1u);
    EXPECT_EQ(resource::ResourceManager::Instance().GetResourceCount<render::Shader>(), 0u);
}

TEST_F(MobShaderTest, Color2RecolorsTheSpriteAndKeepsItsAlpha) {
    ResourceHandle<TMobShader> shader;
    ASSERT_EQ(render::LoadShader(*mRender, TMobShader::kFolder, shader), TW_OK);
    struct Case {
        const char* what;
        uint32_t texel;
        math::Point4 color2;
        int r, g, b;  // expected pixel
    };
    const Case cases[] = {
        {"white leaves the picture as drawn", 0xFF3060C0u, {1, 1, 1, 1}, 0x30, 0x60, 0xC0},
        {"no alpha lays on nothing", 0xFF3060C0u, {1, 0, 0, 0}, 0x30, 0x60, 0xC0},
        // Fill ffff8080 on grey: the hue (1, .5, .5) / .65 at .82 of the fill's own light.
        {"a red fill turns grey red", 0xFF808080u, {1, 0.5f, 0.5f, 1}, 163, 81, 81},
        {"half of the red fill", 0xFF808080u, {1, 0.5f, 0.5f, 0.5f}, 146, 104, 104},
        // Fill ffb0b0b0: grey keeps its hue and darkens by half of the fill's darkness.
        {"a grey fill darkens gently", 0xFF808080u, {0.69f, 0.69f, 0.69f, 1}, 108, 108, 108},
        {"a pure blue fill on white stays bright", 0xFFFFFFFFu, {0, 0, 1, 1}, 0, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render::Image image = MakeImage(c.texel);
        auto [sprite, hole] = DrawWith(shader.Get(), image, c.color2);
        EXPECT_NEAR(Channel(sprite, 16), c.r, 3);
        EXPECT_NEAR(Channel(sprite, 8), c.g, 3);
        EXPECT_NEAR(Channel(sprite, 0), c.b, 3);
        EXPECT_EQ(hole & 0xFFFFFFu, 0x0000FFu) << std::hex << hole;  // the transparent texel shows the clear
    }
}

TEST_F(MobShaderTest, Color2IsMarkedChangedOnlyWhenAComponentDiffers) {
    ResourceHandle<TMobShader> shader;
    ASSERT_EQ(render::LoadShader(*mRender, TMobShader::kFolder, shader), TW_OK);
    render::Image image = MakeImage(0xFF808080u);
    DrawWith(shader.Get(), image, {1, 0.5f, 0.5f, 1});  // recorded: the flags are clear now
    render::ShaderScalarVariable& color2 = *shader->Color2();
    ASSERT_FALSE(color2.IsChanged());
    shader->SetColor2(1, 0.5f, 0.5f, 1);
    EXPECT_FALSE(color2.IsChanged());
    EXPECT_FALSE(shader->Impl()->IsChanged());
    const math::Point4 others[] = {
        {0.9f, 0.5f, 0.5f, 1}, {1, 0.4f, 0.5f, 1}, {1, 0.5f, 0.4f, 1}, {1, 0.5f, 0.5f, 0.9f}};
    for (const math::Point4& c : others) {
        color2.ClearChanged();
        shader->SetColor2(1, 0.5f, 0.5f, 1);
        color2.ClearChanged();
        shader->SetColor2(c.x, c.y, c.z, c.w);
        EXPECT_TRUE(color2.IsChanged());
        EXPECT_TRUE(shader->Impl()->IsChanged());
    }
}

TEST_F(MobShaderTest, BrokenProgramsFailTheLoadWithALogLineAndKeepTheOldShader) {
    ResourceHandle<TMobShader> kept;
    ASSERT_EQ(render::LoadShader(*mRender, TMobShader::kFolder, kept), TW_OK);
    TMobShader* good = kept.Get();
    const std::string vs = ReadSource("Content/root/vard/Shaders/MobShader/DX/VS.glsl");
    const std::string noSampler =
        "#version 330 core\nuniform vec4 color2;\nin vec4 vColor;\nin vec2 vTex;\nout vec4 outColor;\n"
        "void main() { outColor = vColor * color2; }\n";
    struct Case {
        const char* folder;
        const char* vertex;  // null: no file
        std::string pixel;
        const char* logged;
    };
    const Case cases[] = {
        {"vard/none/", nullptr, "", "is missing or empty"},
        {"vard/novs/", nullptr, ReadSource("Content/root/vard/Shaders/MobShader/DX/PS.glsl"),
         "VS.glsl is missing"},
        {"vard/broken/", vs.c_str(), "#version 330 core\nvoid main() { this is not GLSL }\n",
         "do not compile"},
        {"vard/nosampler/", vs.c_str(), noSampler, "lack a variable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        if (c.vertex)
            WriteData(std::string(c.folder) + "VS.glsl", c.vertex);
        if (!c.pixel.empty())
            WriteData(std::string(c.folder) + "PS.glsl", c.pixel);
        mLog.clear();
        ResourceHandle<TMobShader> handle = kept;
        EXPECT_NE(render::LoadShader(*mRender, base::FromUtf8(c.folder), handle), TW_OK);
        EXPECT_EQ(handle.Get(), good);
        EXPECT_TRUE(Logged(c.folder)) << "no line names the folder";
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_EQ(resource::ResourceManager::Instance().GetResourceCount<TMobShader>(), 1u);  // let go again
    }
}

TEST_F(MobShaderTest, NoRendererNoLoad) {
    ResourceHandle<TMobShader> shader =
        resource::ResourceManager::Instance().GetResource<TMobShader>(TMobShader::kFolder);
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->Load(), TW_FAIL);
    EXPECT_FALSE(shader->IsLoaded());
    EXPECT_TRUE(Logged("no renderer"));
}

}  // namespace
