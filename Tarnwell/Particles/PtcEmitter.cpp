/*
 * Runs one playing instance of a shared emitter definition, keeping a list of live particles for
 * each particle kind. The emitter starts inactive, so ToInterval1 must run before Update does
 * anything. Update and warm-up cut time into fixed steps. Each Step emits bursts and rate-driven
 * particles, moves and ages every particle, drops the dead ones, and ends the interval once
 * emission is over and no particle is left. BuildRenderedList turns one kind's particles into
 * rotated, coloured quads without changing any state.
 */
#include "Tarnwell/Particles/PtcEmitter.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr double kMaxUpdateSeconds = 5.0;  // a longer pause is simulated as this much

// Folds each byte into a 32-bit value by xor then multiply, with unsigned wraparound. Equal names
// give equal hashes, so the instance counter is what makes the seeds differ.
uint32_t HashName(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

// Bumped by every constructor so that two instances of one definition start from different seeds.
uint32_t gInstanceCounter = 0;

// Blends each of the four 8-bit channels separately and rounds to the nearest value; t is meant to
// lie in [0, 1]. Example: a channel going from 0x00 to 0xFF at t 0.5 gives lround(127.5) = 128.
uint32_t LerpColor(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
        uint32_t c = static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) & 0xFF;
        out |= c << shift;
    }
    return out;
}

}  // namespace

// Creates one empty Kind per particle definition and takes the loop and interpolation settings
// from the definition. mActive stays false.
PtcEmitter::PtcEmitter(std::shared_ptr<const PtcEmitterDef> def)
    : mDef(std::move(def)),
      mKinds(mDef->particles.size()),
      mLoop(mDef->loop),
      mInterpolation(mDef->interpolation) {
    mSeed = HashName(mDef->name) ^ (++gInstanceCounter * 0x9E3779B9u);
    // A zero seed would make Random return zero forever, because every shift-xor of zero is zero.
    if (mSeed == 0)
        mSeed = 1;
}

PtcEmitter::~PtcEmitter() = default;

// Copies settings only. The copy has no particles, is inactive and not interrupted, and gets a
// fresh seed from the constructor.
std::unique_ptr<PtcEmitter> PtcEmitter::Duplicate() const {
    auto copy = std::make_unique<PtcEmitter>(mDef);
    copy->mLoop = mLoop;
    copy->mAtlasBase = mAtlasBase;
    copy->mPositionMode = mPositionMode;
    copy->mX = mX;
    copy->mY = mY;
    copy->mDirection = mDirection;
    copy->mInterpolation = mInterpolation;
    return copy;
}

// Advances the 32-bit shift-xor state and scales its top 24 bits by 2^-24. The result lies in [0,
// 1) and is exact as a float.
float PtcEmitter::Random() {
    mSeed ^= mSeed << 13;
    mSeed ^= mSeed >> 17;
    mSeed ^= mSeed << 5;
    return static_cast<float>(mSeed >> 8) * (1.0f / 16777216.0f);
}

void PtcEmitter::SetPosition(float x, float y) {
    // The offset is measured from the old position, so it must be applied before mX and mY are
    // replaced.
    if (mPositionMode == 1) {
        const float dx = x - mX, dy = y - mY;
        for (Kind& k : mKinds)
            for (Particle& p : k.particles) {
                p.x += dx;
                p.y += dy;
            }
    }
    mX = x;
    mY = y;
}

void PtcEmitter::Stop() {
    for (Kind& k : mKinds) {
        k.particles.clear();
        // Dropping the fraction keeps a partial particle from carrying over into the next
        // interval.
        k.pending = 0;
    }
    mActive = false;
    mTime = 0;
}

// Stop clears every particle and pending count. Setting mLastCycle to -1 makes the first Step fire
// each kind's burst. Example: a 60 s warm-up with the default step uses max(0.0167, 0.25) = 0.25 s
// steps, 240 in all. The loop ends early if the effect finishes during the warm-up.
void PtcEmitter::ToInterval1(double) {
    Stop();
    mActive = true;
    mInterrupted = false;
    mLastCycle = -1;
    double warm = mDef->warmup;
    // At most a few hundred warm-up steps, however long the warm-up.
    const double step = std::max(mDef->step / 1000.0, warm / 240.0);
    while (warm > 1e-9 && mActive) {
        const double h = std::min(warm, step);
        Step(h);
        warm -= h;
    }
}

bool PtcEmitter::Update(double milliseconds) {
    if (!mActive)
        return false;
    // Negative times count as zero. Example: 40 ms with a 16.67 ms step runs steps of 16.67, 16.67
    // and 6.67 ms. If the effect ends midway, the remaining time is dropped.
    double dt = std::clamp(milliseconds / 1000.0, 0.0, kMaxUpdateSeconds);
    const double step = mDef->step / 1000.0;
    while (dt > 1e-9 && mActive) {
        const double h = std::min(dt, step);
        Step(h);
        dt -= h;
    }
    return mActive;
}

// The order is emit, then integrate, then cull, then advance time. Freshly emitted particles
// therefore age by this step at once.
void PtcEmitter::Step(double step) {
    const float dt = static_cast<float>(step);
    const bool looping = mLoop != 0;
    // Any nonzero loop mode counts as looping and keeps emitting past duration.
    bool emitting = !mInterrupted && (looping || mTime < mDef->duration);
    if (emitting) {
        // Example: duration 2 s and mTime 4.5 s give cycle 2. A one-shot emitter stays in cycle 0,
        // so its burst fires only on the first emitting step.
        const long cycle = looping ? static_cast<long>(mTime / mDef->duration) : 0;
        const bool newCycle = cycle != mLastCycle;
        mLastCycle = cycle;
        for (size_t i = 0; i < mKinds.size(); ++i) {
            const PtcParticleDef& d = mDef->particles[i];
            Kind& k = mKinds[i];
            if (newCycle && d.burst > 0)
                Emit(i, d.burst);
            // Example: rate 30 with 1/60 s steps adds 0.5 per step, so one particle is emitted
            // every second step. The 1e-9 nudge lets a sum like 0.9999999999 count as one.
            k.pending += static_cast<double>(d.rate) * step;
            const int n = static_cast<int>(k.pending + 1e-9);
            k.pending -= n;
            if (n > 0)
                Emit(i, n);
        }
    }
    for (size_t i = 0; i < mKinds.size(); ++i) {
        const PtcParticleDef& d = mDef->particles[i];
        auto& list = mKinds[i].particles;
        // Drag is linear per step and clamped at zero, so a large drag*dt cannot reverse the
        // velocity. Example: drag 2 at 1/60 s keeps 0.9667 of the speed.
        const float keep = std::max(0.0f, 1.0f - d.drag * dt);
        for (Particle& p : list) {
            p.age += dt;
            p.vx = p.vx * keep + d.gravity[0] * dt;
            p.vy = p.vy * keep + d.gravity[1] * dt;
            p.x += p.vx * dt;
            p.y += p.vy * dt;
            p.angle += p.spin * dt;
        }
        // Removes every particle whose age has reached its life and keeps the survivors in order.
        list.erase(
            std::remove_if(list.begin(), list.end(), [](const Particle& p) { return p.age >= p.life; }),
            list.end());
    }
    mTime += step;
    emitting = !mInterrupted && (looping || mTime < mDef->duration);
    // An uninterrupted looping emitter never ends here. Only a finished or interrupted one ends,
    // once its last particle is gone.
    if (!emitting && ParticleCount() == 0) {
        mActive = false;
        mTime = 0;
    }
}

void PtcEmitter::Emit(size_t kind, int count) {
    const PtcParticleDef& d = mDef->particles[kind];
    auto& list = mKinds[kind].particles;
    // Excess particles are dropped, not queued. Example: max 100 with 95 live and 10 requested
    // emits 5.
    const size_t room = static_cast<size_t>(d.maxCount) > list.size() ? d.maxCount - list.size() : 0;
    count = static_cast<int>(std::min<size_t>(room, static_cast<size_t>(count)));
    // The emitter direction rotates both the spawn offset and the heading.
    const float dirRad = mDirection * kPi / 180.0f;
    const float cs = std::cos(dirRad), sn = std::sin(dirRad);
    for (int i = 0; i < count; ++i) {
        float ox = 0, oy = 0;
        switch (mDef->shape) {
            case 1: {
                // Taking the square root of the random fraction spreads points evenly over the
                // disc's area instead of bunching them at the centre.
                const float r = mDef->shapeSize[0] * std::sqrt(Random()), a = Random() * 2 * kPi;
                ox = r * std::cos(a);
                oy = r * std::sin(a);
                break;
            }
            case 2: {
                const float a = Random() * 2 * kPi;
                ox = mDef->shapeSize[0] * std::cos(a);
                oy = mDef->shapeSize[0] * std::sin(a);
                break;
            }
            case 3:
                // The rectangle is centred on the emitter, shapeSize[0] wide and shapeSize[1]
                // tall.
                ox = (Random() - 0.5f) * mDef->shapeSize[0];
                oy = (Random() - 0.5f) * mDef->shapeSize[1];
                break;
            case 4:
                // A line spans shapeSize[0] along the local x axis; point and unknown shapes spawn
                // at the emitter.
                ox = (Random() - 0.5f) * mDef->shapeSize[0];
                break;
            default:
                break;
        }
        Particle p;
        p.x = mX + ox * cs - oy * sn;
        p.y = mY + ox * sn + oy * cs;
        // The heading deviates uniformly by up to half the spread either way. Example: spread 30
        // gives ±15 degrees, and spread 360 gives any heading.
        const float heading = (mDirection + d.direction + (Random() - 0.5f) * d.spread) * kPi / 180.0f;
        // Each Random(range) is uniform between range[0] and range[1].
        const float speed = Random(d.speed);
        p.vx = speed * std::cos(heading);
        p.vy = speed * std::sin(heading);
        p.age = 0;
        p.life = Random(d.life);
        p.size = Random(d.size);
        p.angle = Random(d.angle);
        p.spin = Random(d.spin);
        list.push_back(p);
    }
}

size_t PtcEmitter::ParticleCount() const {
    size_t n = 0;
    for (const Kind& k : mKinds)
        n += k.particles.size();
    return n;
}

bool PtcEmitter::BuildRenderedList(size_t kind, PtcRenderedList& out) const {
    // The quads are cleared first, so a false result always leaves them empty.
    out.quads.clear();
    if (kind >= mKinds.size() || mKinds[kind].particles.empty())
        return false;
    const PtcParticleDef& d = mDef->particles[kind];
    out.atlas = mAtlasBase + d.atlas;
    out.intense = d.intense;
    out.quads.resize(mKinds[kind].particles.size());
    size_t q = 0;
    for (const Particle& p : mKinds[kind].particles) {
        const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        // Size runs linearly from the start size to start × grow. Example: size 8 and grow 3 at
        // half life give 8 × (1 + 2 × 0.5) = 16.
        const float size = p.size * (1.0f + (d.grow - 1.0f) * t);
        const float hw = size * d.aspect * 0.5f, hh = size * 0.5f;
        float angle = p.angle * kPi / 180.0f;
        // A particle at rest is skipped because atan2(0, 0) gives no direction.
        if (d.orient && (p.vx != 0 || p.vy != 0))
            angle += std::atan2(p.vy, p.vx);
        const float cs = std::cos(angle), sn = std::sin(angle);
        static const float kCorner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const float uv[4][2] = {{d.frame[0], d.frame[1]},
                                {d.frame[2], d.frame[1]},
                                {d.frame[2], d.frame[3]},
                                {d.frame[0], d.frame[3]}};
        PtcQuad& quad = out.quads[q++];
        for (int c = 0; c < 4; ++c) {
            const float lx = kCorner[c][0] * hw, ly = kCorner[c][1] * hh;
            quad.corners[c] = {p.x + lx * cs - ly * sn, p.y + lx * sn + ly * cs, uv[c][0], uv[c][1]};
        }
        // The colour follows a three-stop gradient over the life. Example: t 0.75 blends colors[1]
        // and colors[2] half and half.
        uint32_t color = t < 0.5f ? LerpColor(d.colors[0], d.colors[1], t * 2)
                                  : LerpColor(d.colors[1], d.colors[2], (t - 0.5f) * 2);
        // Alpha is scaled by t / fadeIn. Example: fadeIn 0.2, t 0.1 and alpha 0xFF give 127.
        if (d.fadeIn > 0 && t < d.fadeIn) {
            const uint32_t a = static_cast<uint32_t>(static_cast<float>(color >> 24) * (t / d.fadeIn));
            color = (color & 0x00FFFFFFu) | (std::min(a, 255u) << 24);
        }
        quad.color = color;
    }
    return true;
}

// Empty kinds are skipped, so positions in out need not match kind indices.
void PtcEmitter::BuildRenderedLists(std::vector<PtcRenderedList>& out) const {
    out.clear();
    for (size_t i = 0; i < mKinds.size(); ++i) {
        PtcRenderedList list;
        if (BuildRenderedList(i, list))
            out.push_back(std::move(list));
    }
}

}  // namespace render
