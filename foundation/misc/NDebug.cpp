/*
 * Reads the logging switch from the environment at startup; exactly "1" or "true" enables it.
 */
#include "foundation/misc/NDebug.h"

#include <cstdlib>
#include <cstring>

namespace {

bool InitialDebugMode() {
    const char* v = std::getenv("PB_NDEBUG");
    return v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0);
}

}  // namespace

bool NDebug::debugMode = InitialDebugMode();
