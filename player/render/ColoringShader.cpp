/*
 * Builds the shader the colouring pages draw with. The description starts as the engine's unlit
 * one; Register then swaps in the fragment text, adds the properties that text reads and declares
 * the keyword that picks between its two branches.
 */
#include "player/render/ColoringShader.h"

#include <string>

#include "engine/render/BuiltinShaders.h"
#include "engine/render/Shader.h"

namespace ViziVuzuza {
namespace {

// Without BRUSH the test is a strict "less than": at _Transition 0.5 a texel of 0.3 already shows
// _Color and one of 0.7 still shows _OldColor. With BRUSH neither colour is read and the alpha is
// the picture's own.
const char* kColoringFragment = R"(
uniform sampler2D _MainTex;
uniform sampler2D _AnimationTex;
uniform vec4 _Color;
uniform vec4 _OldColor;
uniform float _Transition;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
void main() {
    vec4 picture = texture(_MainTex, v_uv);
#ifdef BRUSH
    vec4 paint = texture(_AnimationTex, v_uv);
    vec4 c = vec4(picture.rgb * paint.rgb, picture.a);
#else
    float pattern = texture(_AnimationTex, v_uv).r;
    vec4 tint = pattern < _Transition ? _Color : _OldColor;
    vec4 c = vec4(picture.rgb * tint.rgb, picture.a * tint.a);
#endif
    pb_FragColor = c * v_color;
}
)";

engine::ShaderProperty Property(const char* name, engine::ShaderPropertyType type, engine::Vector4 value) {
    engine::ShaderProperty p;
    p.name = name;
    p.type = type;
    p.defaultValue = value;
    return p;
}

}  // namespace

void ColoringShader::Register() {
    static const bool registered = [] {
        engine::ShaderDescription d = engine::BuiltinShaders::Unlit("ViziVuzuza/Coloring", true);
        d.fragment = kColoringFragment;
        d.properties.push_back(Property("_OldColor", engine::ShaderPropertyType::Color, {1, 1, 1, 1}));
        d.properties.push_back(Property("_Transition", engine::ShaderPropertyType::Float, {1, 0, 0, 0}));
        // Built apart from the others because Property cannot set a default texture.
        engine::ShaderProperty pattern = Property("_AnimationTex", engine::ShaderPropertyType::Texture, {});
        pattern.defaultTexture = "white";
        d.properties.push_back(pattern);
        d.keywords = {"BRUSH"};
        d.zTest = engine::CompareFunction::Always;
        engine::Shader::Register(std::move(d));
        return true;
    }();
    (void)registered;
}

}  // namespace ViziVuzuza
