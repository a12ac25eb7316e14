#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Tarnwell/Particles/PtcFile.h"

namespace render {

// One corner of a particle quad.
struct PtcCorner {
    float x = 0, y = 0, u = 0, v = 0;
};

// A particle as drawn: four corners (top-left, top-right, bottom-right, bottom-left before rotation) and
// one colour (ARGB).
struct PtcQuad {
    PtcCorner corners[4];
    uint32_t color = 0;
};

// The particles of one kind, drawn with one atlas and one blend mode.
struct PtcRenderedList {
    int atlas = 0;
    bool intense = false;
    std::vector<PtcQuad> quads;
};

// A playing instance of an emitter definition: the simulation of its particles.
class PtcEmitter {
public:
    explicit PtcEmitter(std::shared_ptr<const PtcEmitterDef> def);
    ~PtcEmitter();

    std::unique_ptr<PtcEmitter> Duplicate() const;
    const PtcEmitterDef& Def() const { return *mDef; }

    // Added to the atlas index of every rendered list: the number of atlases that files loaded before this
    // emitter's file brought, so that the index is one into the system's whole atlas list.
    void SetAtlasBase(int base) { mAtlasBase = base; }
    int GetAtlasBase() const { return mAtlasBase; }

    void SetLoopMode(int mode) { mLoop = mode == 1 || mode == 2 ? mode : 0; }
    int GetLoopMode() const { return mLoop; }
    // Position mode 1 carries the live particles along when the emitter moves; 0 leaves them where they are.
    void SetPositionMode(int mode) { mPositionMode = mode; }
    void SetPosition(float x, float y);
    void GetPosition(float& x, float& y) const {
        x = mX;
        y = mY;
    }
    void SetDirection(float degrees) { mDirection = degrees; }
    float GetDirection() const { return mDirection; }

    void SetInterpolationMode(bool on) { mInterpolation = on; }
    bool IsInterpolationMode() const { return mInterpolation; }
    // The fixed step of updates without interpolation, in milliseconds.
    double GetUpdateTime() const { return mDef->step; }

    // Whether the emitter is inside its emission interval (started and not ended or stopped).
    bool InInterval() const { return mActive; }
    // Restarts at the beginning of the interval: no particles, warm-up simulated.
    void ToInterval1(double speed = 1.0);
    // An interrupted emitter emits no more; it ends when its particles are gone.
    void SetInterrupt(bool on) { mInterrupted = on; }
    bool IsInterrupt() const { return mInterrupted; }
    // Leaves the interval and drops every particle.
    void Stop();

    // Advances by a time in milliseconds; false when the effect has ended (it then leaves its interval).
    bool Update(double milliseconds);

    size_t ParticleCount() const;
    // The rendered lists (kinds with at least one particle), in the order of the definition.
    void BuildRenderedLists(std::vector<PtcRenderedList>& out) const;
    // One kind's particles as quads; false (and an empty list) when that kind has no live particle.
    bool BuildRenderedList(size_t kind, PtcRenderedList& out) const;
    size_t KindCount() const { return mKinds.size(); }

private:
    struct Particle {
        float x, y, vx, vy;
        float age, life;
        float size, angle, spin;
    };
    struct Kind {
        std::vector<Particle> particles;
        double pending = 0;  // fractional particles waiting to be emitted
    };

    void Step(double dt);
    void Emit(size_t kind, int count);
    float Random();
    float Random(const float range[2]) { return range[0] + (range[1] - range[0]) * Random(); }

    std::shared_ptr<const PtcEmitterDef> mDef;
    std::vector<Kind> mKinds;
    int mLoop = 0;
    int mAtlasBase = 0;
    int mPositionMode = 0;
    float mX = 0, mY = 0;
    float mDirection = 0;
    bool mInterpolation = true;
    bool mActive = false;
    bool mInterrupted = false;
    double mTime = 0;      // seconds since the start of the interval
    long mLastCycle = -1;  // the emission cycle whose burst has been emitted
    uint32_t mSeed = 0;
};

}  // namespace render
