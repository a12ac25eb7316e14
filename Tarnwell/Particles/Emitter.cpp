/*
 * Wraps one particle-library emitter handle with a play state. SetPlayState turns state changes
 * into handle calls (stop, rewind, interrupt), and Update advances the handle, dropping the state
 * to 0 when the effect ends.
 */
#include "Tarnwell/Particles/Emitter.h"

namespace render {

Emitter::Emitter(std::unique_ptr<PtcEmitter> handle) : mHandle(std::move(handle)) {}

Emitter::~Emitter() = default;

void Emitter::SetPlayState(int state) {
    const int current = mPlayState;
    if (state == current)
        return;
    // State 1 clears the interrupt so emission resumes, and state 2 sets it after the shared
    // rewind below. Unknown states are only stored.
    switch (state) {
        case 0:
            // A finishing emitter is left to run out; anything else stops at once.
            if (current != 2)
                mHandle->Stop();
            mPlayState = 0;
            return;
        case 1:
            if (mHandle->IsInterrupt())
                mHandle->SetInterrupt(false);
            break;
        case 2:
            break;
        default:
            mPlayState = state;
            return;
    }
    // The handle is rewound when it was stopped or is outside its interval.
    if (current == 0 || !mHandle->InInterval())
        mHandle->ToInterval1(1.0);
    if (state == 2)
        mHandle->SetInterrupt(true);
    mPlayState = state;
}

void Emitter::SetLoopMode(int mode) {
    mHandle->SetLoopMode(mode == 1 || mode == 2 ? mode : 0);
}

void Emitter::SetPosition(float x, float y, int positionMode) {
    mHandle->SetPositionMode(positionMode);
    mHandle->SetPosition(x, y);
}

void Emitter::GetPosition(float& x, float& y) const {
    mHandle->GetPosition(x, y);
}

void Emitter::SetDirection(float degrees) {
    mHandle->SetDirection(degrees);
}

void Emitter::Update(double dt) {
    if (mPlayState != 1 && mPlayState != 2)
        return;
    // In interpolation mode the handle steps by dt in milliseconds; otherwise it steps by its own
    // update time.
    const double step = mHandle->IsInterpolationMode() ? dt * 1000.0 : mHandle->GetUpdateTime();
    if (mHandle->Update(step))
        return;
    // A false update means the effect ended. A playing emitter is stopped explicitly, while a
    // finishing one just becomes 0.
    if (mPlayState == 1)
        mHandle->Stop();
    mPlayState = 0;
}

}  // namespace render
