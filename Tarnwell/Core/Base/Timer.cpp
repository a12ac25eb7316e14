/*
 * Measures frame times with std::chrono::steady_clock and reads the process start time from /proc
 * to tell how long the process has run.
 */
#include "Tarnwell/Core/Base/Timer.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace base {

using Clock = std::chrono::steady_clock;

int64_t TimerLocal::ReadCounter() {
    return Clock::now().time_since_epoch().count();
}

void TimerLocal::Start() {
    // Ticks per second come from the clock's period: a period of 1/1000000000 gives 1000000000.
    mFrequency = static_cast<int64_t>(Clock::period::den / Clock::period::num);
    mLast = ReadCounter();
    mFrameTime = 0;
}

float TimerLocal::Tick() {
    // A timer that was never started starts itself, so its first Tick returns about zero.
    if (mFrequency == 0)
        Start();
    int64_t now = ReadCounter();
    mFrameTime = static_cast<float>(static_cast<double>(now - mLast) / static_cast<double>(mFrequency));
    mLast = now;
    return mFrameTime;
}

double SecondsSinceProcessStart() {
    // Field 22 of /proc/self/stat: the start in clock ticks after boot. The name in field 2 may hold spaces
    // and parentheses, so the fields are counted from the last ")".
    std::ifstream file("/proc/self/stat");
    std::string line;
    if (!std::getline(file, line))
        return -1.0;
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // The text after ")" begins at field 3; reading fields 3 to 22 leaves field 22 in field.
    for (int i = 3; i <= 22; ++i)
        if (!(fields >> field))
            return -1.0;
    const long ticks = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1.0;
    // For example, 12345 ticks at 100 ticks per second means a start 123.45 s after boot;
    // CLOCK_BOOTTIME counts from the same boot.
    const double started = std::strtod(field.c_str(), nullptr) / static_cast<double>(ticks);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
}

}  // namespace base
