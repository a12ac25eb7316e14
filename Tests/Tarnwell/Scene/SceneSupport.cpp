#include "SceneSupport.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Tarnwell/Core/Base/WString.h"
#include "Tarnwell/Core/File/FileManager.h"

namespace scene {

void Picture::Paste(const Picture& part, int x, int y) {
    for (int py = 0; py < part.height; ++py)
        for (int px = 0; px < part.width; ++px) {
            const int tx = x + px, ty = y + py;
            if (tx >= 0 && ty >= 0 && tx < width && ty < height)
                At(tx, ty) = part.At(px, py);
        }
}

Picture Picture::Half() const {
    Picture out(width / 2, height / 2, 0);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint32_t p = At(2 * x + dx, 2 * y + dy);
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (p >> (8 * c)) & 0xFF;
                }
            uint32_t v = 0;
            for (int c = 0; c < 4; ++c)
                v |= ((sum[c] + 2) / 4) << (8 * c);
            out.At(x, y) = v;
        }
    return out;
}

int ChannelDistance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int s = 0; s < 24; s += 8)
        d = std::max(d, std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)));
    return d;
}

bool SavePng(const Picture& picture, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    // The file keeps opaque RGBA pixels, top row first like the words.
    std::vector<uint8_t> rgba(picture.argb.size() * 4);
    for (size_t i = 0; i < picture.argb.size(); ++i) {
        const uint32_t p = picture.argb[i];
        rgba[i * 4] = static_cast<uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        rgba[i * 4 + 3] = 0xFF;
    }
    return stbi_write_png(path.string().c_str(), picture.width, picture.height, 4, rgba.data(),
                          picture.width * 4) != 0;
}

bool LoadPng(const std::filesystem::path& path, Picture& out) {
    if (!std::filesystem::exists(path))
        return false;
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgba = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
    if (!rgba)
        return false;
    out = Picture(width, height, 0);
    for (size_t i = 0; i < out.argb.size(); ++i) {
        const stbi_uc* p = rgba + i * 4;
        out.argb[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                      static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
    stbi_image_free(rgba);
    return true;
}

std::filesystem::path OutputFolder() {
    return std::filesystem::path(TW_BIN_DIR) / ".." / "test-output" / "scene";
}

std::filesystem::path ReferenceFolder() {
    return std::filesystem::path(TW_TEST_DATA_DIR) / "Scene";
}

std::string CompareWithReference(const Picture& picture, const std::string& name, int channelTolerance,
                                 double shareTolerance) {
    const std::filesystem::path out =
        std::filesystem::absolute(OutputFolder() / (name + ".png")).lexically_normal();
    const std::filesystem::path ref = (ReferenceFolder() / (name + ".png")).lexically_normal();
    if (!SavePng(picture, out))
        return "cannot write " + out.string();
    std::printf("scene picture: %s\n", out.string().c_str());
    const char* accept = std::getenv("TW_ACCEPT_SCREENSHOTS");
    const bool accepting = accept && std::string(accept) == "1";
    Picture reference;
    if (!LoadPng(ref, reference)) {
        if (accepting)
            return SavePng(picture, ref) ? std::string() : "cannot write " + ref.string();
        return "no reference picture " + ref.string() + "; look at " + out.string() +
               " and accept it with: cp '" + out.string() + "' '" + ref.string() +
               "' (or run the test with TW_ACCEPT_SCREENSHOTS=1)";
    }
    std::ostringstream why;
    if (reference.width != picture.width || reference.height != picture.height) {
        why << name << ": size " << picture.width << "x" << picture.height << ", reference "
            << reference.width << "x" << reference.height;
    } else {
        size_t differing = 0;
        Picture diff(picture.width, picture.height, 0xFF000000u);
        for (size_t i = 0; i < picture.argb.size(); ++i)
            if (ChannelDistance(picture.argb[i], reference.argb[i]) > channelTolerance) {
                ++differing;
                diff.argb[i] = 0xFFFF00FFu;
            }
        const double share = static_cast<double>(differing) / static_cast<double>(picture.argb.size());
        if (share <= shareTolerance)
            return std::string();
        const std::filesystem::path diffPath = OutputFolder() / (name + "-diff.png");
        SavePng(diff, diffPath);
        why << name << ": " << differing << " pixels (" << share * 100 << "%) differ from " << ref.string()
            << " by more than " << channelTolerance << "; differences in " << diffPath.string();
    }
    if (accepting)
        return SavePng(picture, ref) ? std::string() : "cannot write " + ref.string();
    return why.str() + "; if the new picture is right, accept it with: cp '" + out.string() + "' '" +
           ref.string() + "' (or run the test with TW_ACCEPT_SCREENSHOTS=1)";
}

SceneWindow::SceneWindow(int width, int height, std::string& skipReason) : mWidth(width), mHeight(height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        skipReason = std::string("no display: ") + SDL_GetError();
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    mWindow = SDL_CreateWindow("scene", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!mWindow) {
        skipReason = std::string("no GL window: ") + SDL_GetError();
        return;
    }
    mRender = std::make_unique<render::RenderGL>();
    render::RenderInitParam p;
    p.width = static_cast<unsigned>(width);
    p.height = static_cast<unsigned>(height);
    if (mRender->InitRender(mWindow, p) != TW_OK) {
        skipReason = "the GL renderer does not start";
        mRender.reset();
        return;
    }
    file::FileManager::Instance().SetDataRoot(base::FromUtf8(TW_BIN_DIR));
}

SceneWindow::~SceneWindow() {
    mRender.reset();
    if (mWindow)
        SDL_DestroyWindow(mWindow);
    SDL_Quit();
}

void SceneWindow::BeginFrame(uint32_t) {
    mRender->BeginFrame();
}

void SceneWindow::Clear(render::Graphics& g, uint32_t background) {
    const math::Point4 c{static_cast<float>((background >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((background >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(background & 0xFF) / 255.0f, 1.0f};
    g.Clear(render::kClearTarget | render::kClearDepth, c);
}

Picture SceneWindow::EndFrame() {
    mRender->EndFrame();
    mRender->Replay();
    Picture p;
    p.argb = mRender->ReadPixels(nullptr, p.width, p.height);
    for (uint32_t& v : p.argb)
        v |= 0xFF000000u;
    return p;
}

}  // namespace scene
