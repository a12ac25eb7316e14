// These tests open a real GL context. Mesa's driver leaks from code that the leak checker cannot even name
// (its modules are gone by the time the report is written), so this program checks addresses and undefined
// behaviour under the sanitizers, but not leaks.
extern "C" const char* __asan_default_options() {
    return "abort_on_error=1:detect_leaks=0";
}
