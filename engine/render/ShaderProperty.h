#pragma once

#include <string>
#include <string_view>

#include "engine/math/Vector4.h"

namespace engine {

enum class ShaderPropertyType { Float = 0, Vector = 1, Color = 2, Texture = 3 };

// A property a shader declares: its name, kind and the value it has when neither the material nor
// the global table sets it. Textures default to a built-in texture by name ("white", "black",
// "grey", "clear").
struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 defaultValue;
    std::string defaultTexture = "white";
    int id = 0;  // filled in at registration (Shader::PropertyToID(name))
};

// Property names are interned once into small integers so per-frame lookups compare ints.
int PropertyToID(std::string_view name);
const std::string& PropertyName(int id);

}  // namespace engine
