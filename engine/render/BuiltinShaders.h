#pragma once

#include <string>

#include "engine/math/Vector4.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProperty.h"

namespace engine {

// The shaders that ship with the engine, registered on the first Shader::Find:
//   "Engine/Unlit"         opaque: _MainTex x _Color x vertex colour (queue 2000)
//   "Engine/Transparent"   the same, alpha blended, no depth writes (queue 3000)
//   "Engine/UI"            alpha blended, no depth test; _TextureSampleAdd is added to the texture
//                          sample (1,1,1,0 turns an alpha-only glyph texture white); keyword
//                          CLIP_RECT discards outside _ClipRect (xMin, yMin, xMax, yMax in world
//                          units, i.e. canvas units for an overlay canvas)
// Other shaders are added with Shader::Register by the code that needs them, usually starting
// from Unlit.
class BuiltinShaders {
public:
    static void RegisterAll();

    // The unlit description: _MainTex x _Color x vertex colour, no culling; opaque (queue 2000,
    // depth writes) or alpha blended (queue 3000, no depth writes). The vertex stage passes v_uv,
    // v_color and v_world (the world position) on.
    static ShaderDescription Unlit(std::string name, bool blended);
    static ShaderProperty VectorProperty(std::string name, Vector4 value);
};

}  // namespace engine
