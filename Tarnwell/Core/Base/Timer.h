#pragma once

#include <cstdint>

namespace base {

// The frame timer: a monotonic counter read once per pass of the main loop.
class TimerLocal {
public:
    // Reads the counter's frequency and the current counter.
    void Start();
    // Seconds since the previous reading (or Start); the new reading becomes the last one.
    float Tick();
    float GetFrameTime() const { return mFrameTime; }
    int64_t GetFrequency() const { return mFrequency; }

    static int64_t ReadCounter();

private:
    int64_t mFrequency = 0;
    int64_t mLast = 0;
    float mFrameTime = 0;
};

// Seconds since this process was started, by the system's own record of the start (so the loading of the
// program and its libraries counts too); negative where the system keeps no such record.
double SecondsSinceProcessStart();

}  // namespace base
