// Linked into every test binary that opens a GL context: headless and deterministic without any
// setup by whoever runs the binary (ctest, a debugger, or by hand).
#include <cstdlib>

// Mesa's driver keeps a few allocations until process exit, which LeakSanitizer reports as leaks.
// An ASAN_OPTIONS in the environment still overrides this.
// Weak, so a test that states its own options keeps them.
extern "C" __attribute__((weak)) const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

const bool environmentSet = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // llvmpipe output does not depend on the thread count; keep parallel test runs from
    // oversubscribing the machine.
    setenv("LP_NUM_THREADS", "2", 0);
    return true;
}();

}  // namespace
