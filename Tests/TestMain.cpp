#include <gtest/gtest.h>

#ifdef TW_SANITIZE
// The sanitizer build's test programs carry their own defaults, so that they run the same from ctest, from
// the build's test discovery and by hand: leaks inside system libraries (SDL's D-Bus, Mesa, fontconfig) are
// suppressed by the project's list, and any finding ends the program. Options in the environment still win.
// A program that must not check leaks (its GL driver leaks from unloaded modules) gives its own address
// options, which take the place of these weak ones.
extern "C" __attribute__((weak)) const char* __asan_default_options() {
    return "abort_on_error=1";
}
extern "C" const char* __lsan_default_options() {
    return "suppressions=" TW_SOURCE_DIR "/Tests/lsan.supp";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
