#include "Tarnwell/Core/Base/Timer.h"

#include <chrono>

namespace base {

using Clock = std::chrono::steady_clock;

int64_t TimerLocal::ReadCounter() {
    return Clock::now().time_since_epoch().count();
}

void TimerLocal::Start() {
    mFrequency = static_cast<int64_t>(Clock::period::den / Clock::period::num);
    mLast = ReadCounter();
    mFrameTime = 0;
}

float TimerLocal::Tick() {
    if (mFrequency == 0)
        Start();
    int64_t now = ReadCounter();
    mFrameTime = static_cast<float>(static_cast<double>(now - mLast) / static_cast<double>(mFrequency));
    mLast = now;
    return mFrameTime;
}

}  // namespace base
