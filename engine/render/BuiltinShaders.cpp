/*
 * Builds the descriptions of the stock shaders from GLSL strings and registers them. Unlit makes
 * the base, and the UI shader is that base with another fragment stage, two more properties and a
 * keyword. The vertex stage is shared, so its outputs must keep matching the inputs of both
 * fragment stages.
 */
#include "engine/render/BuiltinShaders.h"

#include <utility>

#include "engine/render/Shader.h"

namespace engine {
namespace {

// _MainTex_ST scales the UV by xy and then shifts it by zw: a u of 0.5 with scale 2 and offset
// 0.25 becomes 1.25.
const char* kUnlitVertex = R"(
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
    vec4 world = pb_ObjectToWorld * vec4(pb_Position, 1.0);
    v_world = world.xyz;
    v_uv = pb_UV0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = pb_Color;
    gl_Position = pb_MatrixVP * world;
}
)";

const char* kUnlitFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
void main() {
    pb_FragColor = texture(_MainTex, v_uv) * v_color * _Color;
}
)";

// The clip test keeps the minimum edges and drops the maximum ones: with x from 0 to 100, 0 is
// drawn and 100 is discarded, so touching rects don't both draw the shared edge.
const char* kUIFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _TextureSampleAdd;
#ifdef CLIP_RECT
uniform vec4 _ClipRect;
#endif
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
void main() {
#ifdef CLIP_RECT
    if (v_world.x < _ClipRect.x || v_world.y < _ClipRect.y || v_world.x >= _ClipRect.z || v_world.y >= _ClipRect.w)
        discard;
#endif
    pb_FragColor = (texture(_MainTex, v_uv) + _TextureSampleAdd) * v_color * _Color;
}
)";

ShaderProperty Tex(const char* name, const char* fallback = "white") {
    ShaderProperty p;
    p.name = name;
    p.type = ShaderPropertyType::Texture;
    p.defaultTexture = fallback;
    return p;
}

ShaderProperty Col(const char* name, Vector4 value) {
    ShaderProperty p;
    p.name = name;
    p.type = ShaderPropertyType::Color;
    p.defaultValue = value;
    return p;
}

}  // namespace

ShaderDescription BuiltinShaders::Unlit(std::string name, bool blended) {
    ShaderDescription d;
    d.name = std::move(name);
    d.vertex = kUnlitVertex;
    d.fragment = kUnlitFragment;
    d.properties = {Tex("_MainTex"), Col("_Color", {1, 1, 1, 1})};
    d.renderQueue = blended ? 3000 : 2000;
    d.blend = blended ? BlendMode::Alpha : BlendMode::Off;
    // A blended surface leaves depth alone, so it doesn't hide things behind it that are drawn
    // later.
    d.zWrite = !blended;
    d.cull = CullMode::Off;
    return d;
}

ShaderProperty BuiltinShaders::VectorProperty(std::string name, Vector4 value) {
    ShaderProperty p;
    p.name = std::move(name);
    p.type = ShaderPropertyType::Vector;
    p.defaultValue = value;
    return p;
}

void BuiltinShaders::RegisterAll() {
    Shader::Register(Unlit("Engine/Unlit", false));
    Shader::Register(Unlit("Engine/Transparent", true));

    ShaderDescription ui = Unlit("Engine/UI", true);
    ui.fragment = kUIFragment;
    ui.properties.push_back(VectorProperty("_TextureSampleAdd", {0, 0, 0, 0}));
    // Bounds this wide mean that turning on CLIP_RECT without setting a rect cuts off nothing
    // within a billion units of the origin.
    ui.properties.push_back(VectorProperty("_ClipRect", {-1e9f, -1e9f, 1e9f, 1e9f}));
    ui.keywords = {"CLIP_RECT"};
    ui.zTest = CompareFunction::Always;
    Shader::Register(ui);
}

}  // namespace engine
