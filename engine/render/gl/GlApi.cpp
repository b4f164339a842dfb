#include "engine/render/gl/GlApi.h"

#include <string>

namespace engine {

GlApi gl;

bool GlApi::Load(void* (*getProcAddress)(const char*), const char** missing) {
    GlApi loadedApi;
    // Each entry is looked up as "gl" + its name; the first that is absent fails the whole load.
#define PB_GL_LOAD(type, name)                                                        \
    loadedApi.name = reinterpret_cast<type>(getProcAddress("gl" #name));              \
    if (!loadedApi.name) {                                                            \
        if (missing) *missing = "gl" #name;                                           \
        return false;                                                                 \
    }
    PB_GL_FUNCTIONS(PB_GL_LOAD)
#undef PB_GL_LOAD
    *this = loadedApi;
    return true;
}

}  // namespace engine
