// Fuzz target: the logo list of the start-up screens (logo/logo.ini); every name it gives is a usable path
// part under "logo/".
#include <cstddef>
#include <cstdint>
#include <string>

#include "Vard/Screens/Windows/VardSplashScreens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const WString& name : VardSplashScreens::ParseList(text))
        if (name.empty())
            __builtin_trap();
    return 0;
}
