#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell/Core/Render/GL/RenderGL.h"
#include "Tarnwell/Core/Render/Graphics.h"

namespace scene {

// A picture read back from the renderer: ARGB words, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;

    Picture() = default;
    Picture(int w, int h, uint32_t fill) : width(w), height(h), argb(static_cast<size_t>(w) * h, fill) {}
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
    uint32_t& At(int x, int y) { return argb[static_cast<size_t>(y) * width + x]; }
    // Copies `part` with its top-left corner at (x, y).
    void Paste(const Picture& part, int x, int y);
    // Half the size, each pixel the mean of a 2 x 2 block.
    Picture Half() const;
};

// Largest difference of one colour channel (alpha ignored).
int ChannelDistance(uint32_t a, uint32_t b);

// PNG files through the image library the engine decodes with.
bool SavePng(const Picture& picture, const std::filesystem::path& path);
bool LoadPng(const std::filesystem::path& path, Picture& out);

// Folder the scene pictures are written to (build/test-output/scene).
std::filesystem::path OutputFolder();
// Folder of the stored reference pictures (Tests/Fixtures/Scene).
std::filesystem::path ReferenceFolder();

// Compares a picture with its stored reference: a pixel differs when a channel is off by more than
// `channelTolerance`; at most `shareTolerance` of the pixels may differ. A missing reference is written
// beside the output and the comparison fails, telling how to accept it; with TW_ACCEPT_SCREENSHOTS=1 in the
// environment the reference is (re)written instead and the comparison passes. Answers an empty string on
// success, else the reason.
std::string CompareWithReference(const Picture& picture, const std::string& name, int channelTolerance = 32,
                                 double shareTolerance = 0.01);

// A shown window with the GL renderer and the data root on the built game data.
class SceneWindow {
public:
    // Empty `skipReason` when the window and the renderer are up.
    SceneWindow(int width, int height, std::string& skipReason);
    ~SceneWindow();
    SceneWindow(const SceneWindow&) = delete;
    SceneWindow& operator=(const SceneWindow&) = delete;

    render::RenderGL& Render() { return *mRender; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Draws one frame cleared to `background` and reads it back.
    template <class F>
    Picture Frame(uint32_t background, F draw) {
        BeginFrame(background);
        {
            render::Graphics g(*mRender);
            Clear(g, background);
            draw(g);
        }
        return EndFrame();
    }

private:
    void BeginFrame(uint32_t background);
    void Clear(render::Graphics& g, uint32_t background);
    Picture EndFrame();

    SDL_Window* mWindow = nullptr;
    std::unique_ptr<render::RenderGL> mRender;
    int mWidth, mHeight;
};

}  // namespace scene
