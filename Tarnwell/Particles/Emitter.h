#pragma once

#include <memory>

#include "Tarnwell/Particles/PtcEmitter.h"

namespace render {

// One playing copy of an effect: a particle-library emitter with a play state. Play states: 0 stopped,
// 1 playing, 2 finishing (emits no more and ends when its particles are gone).
class Emitter {
public:
    explicit Emitter(std::unique_ptr<PtcEmitter> handle);
    ~Emitter();
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    void SetPlayState(int state);
    int GetPlayState() const { return mPlayState; }

    // 1 loops, 2 is passed as it is, anything else plays once.
    void SetLoopMode(int mode);
    void SetPosition(float x, float y, int positionMode);
    void GetPosition(float& x, float& y) const;
    void SetDirection(float degrees);
    // Advances a playing or finishing emitter by dt seconds; an effect that ends reads as state 0 afterwards.
    void Update(double dt);

    PtcEmitter& Handle() { return *mHandle; }
    const PtcEmitter& Handle() const { return *mHandle; }

private:
    std::unique_ptr<PtcEmitter> mHandle;
    int mPlayState = 0;
};

}  // namespace render
