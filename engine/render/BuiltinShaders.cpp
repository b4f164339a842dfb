#include "engine/render/BuiltinShaders.h"

#include "engine/render/Shader.h"

namespace engine {
namespace {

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

const char* kBookFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
#ifdef MASK
uniform vec4 _MaskRect;
#endif
#ifdef POPUP_CLIP
uniform vec4 _PopupClipRect;
#endif
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
void main() {
#ifdef MASK
    if (v_world.x < _MaskRect.x || v_world.y < _MaskRect.y || v_world.x > _MaskRect.z || v_world.y > _MaskRect.w)
        discard;
#endif
#ifdef POPUP_CLIP
    vec2 ndc = (gl_FragCoord.xy - pb_ViewportRect.xy) / pb_ViewportRect.zw * 2.0 - 1.0;
    if (ndc.x < _PopupClipRect.x || ndc.y < _PopupClipRect.y || ndc.x > _PopupClipRect.z || ndc.y > _PopupClipRect.w)
        discard;
#endif
    pb_FragColor = texture(_MainTex, v_uv) * v_color * _Color;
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

ShaderProperty Vec(const char* name, Vector4 value) {
    ShaderProperty p;
    p.name = name;
    p.type = ShaderPropertyType::Vector;
    p.defaultValue = value;
    return p;
}

ShaderDescription Unlit(const char* name, bool blended) {
    ShaderDescription d;
    d.name = name;
    d.vertex = kUnlitVertex;
    d.fragment = kUnlitFragment;
    d.properties = {Tex("_MainTex"), Col("_Color", {1, 1, 1, 1})};
    d.renderQueue = blended ? 3000 : 2000;
    d.blend = blended ? BlendMode::Alpha : BlendMode::Off;
    d.zWrite = !blended;
    d.cull = CullMode::Off;
    return d;
}

// Book pictures are flat layers sorted by order, never by depth.
ShaderDescription Book(const char* name, bool popup) {
    ShaderDescription d;
    d.name = name;
    d.vertex = kUnlitVertex;
    d.fragment = popup ? std::string("#define POPUP_CLIP 1\n") + kBookFragment : std::string(kBookFragment);
    d.properties = {Tex("_MainTex"), Col("_Color", {1, 1, 1, 1}), Vec("_MaskRect", {-1e9f, -1e9f, 1e9f, 1e9f})};
    if (popup) d.properties.push_back(Vec("_PopupClipRect", {-1, -1, 1, 1}));
    d.keywords = {"MASK"};
    d.renderQueue = 3000;
    d.blend = BlendMode::Alpha;
    d.zWrite = false;
    d.zTest = CompareFunction::Always;
    d.cull = CullMode::Off;
    return d;
}

}  // namespace

void BuiltinShaders::RegisterAll() {
    Shader::Register(Unlit("Engine/Unlit", false));
    Shader::Register(Unlit("Engine/Transparent", true));

    ShaderDescription ui = Unlit("Engine/UI", true);
    ui.fragment = kUIFragment;
    ui.properties.push_back(Vec("_TextureSampleAdd", {0, 0, 0, 0}));
    ui.properties.push_back(Vec("_ClipRect", {-1e9f, -1e9f, 1e9f, 1e9f}));
    ui.keywords = {"CLIP_RECT"};
    ui.zTest = CompareFunction::Always;
    Shader::Register(ui);

    Shader::Register(Book("ViziVuzuza/Default", false));
    Shader::Register(Book("ViziVuzuza/DefaultPopup", true));
}

}  // namespace engine
