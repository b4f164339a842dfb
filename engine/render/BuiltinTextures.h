#pragma once

#include <string_view>

namespace engine {

class Texture2D;

// Textures made from the built-in pictures (BuiltinImages), one shared instance per name, alive
// for the whole run. Backends use them for texture properties nobody set ("white", ...).
class BuiltinTextures {
public:
    // nullptr when no built-in picture has that name.
    static Texture2D* Get(std::string_view name);
};

}  // namespace engine
