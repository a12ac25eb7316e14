#pragma once

#include <memory>
#include <string>

namespace render {
class Emitter;
class Graphics;
}  // namespace render

// A particle effect playing on a screen at a fixed point.
class ScreenEffect {
public:
    ~ScreenEffect();
    // The named effect started at (x, y); null when the effect file has no such effect.
    static std::unique_ptr<ScreenEffect> Start(const std::string& name, float x, float y, bool loop);

    void MoveTo(float x, float y);
    void Update(float t);
    void Draw(render::Graphics& graphics);
    // A one-shot effect whose particles are all gone.
    bool Finished() const;

private:
    std::unique_ptr<render::Emitter> mEmitter;
};
