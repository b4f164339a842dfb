#include "player/render/BookShaders.h"

#include <string>
#include <string_view>

#include "engine/render/BuiltinShaders.h"
#include "engine/render/Shader.h"
#include "player/render/ScrollShaders.h"

namespace ViziVuzuza {
namespace {

const char* kBookFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
#ifdef MASK
uniform vec4 _MaskRect;
#endif
#ifdef POPUP_CLIP
uniform vec4 _PopupClipRect;
#endif
#ifdef GLOW
uniform float _Size;
uniform float _Center;
uniform float _Pow;
#endif
#ifdef KARAOKE
uniform vec4 _HighlightColor;
uniform float _From;
uniform float _To;
in float v_word;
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
    vec4 c = texture(_MainTex, v_uv);
#ifdef ALPHA_ONLY
    c = vec4(1.0, 1.0, 1.0, c.a);
#endif
    c *= v_color * _Color;
#ifdef GLOW
    float reach = max(_Size, 0.0001) / 100.0;
    float fall = clamp(1.0 - length(v_uv - 0.5) * 2.0 / reach, 0.0, 1.0);
    c.rgb += _Pow * pow(fall, max(_Center, 0.0001)) * c.a;
#endif
#ifdef KARAOKE
    float word = floor(v_word + 0.5);
    if (word >= _From && word < _To) c.rgb = mix(c.rgb, _HighlightColor.rgb, _HighlightColor.a);
#endif
    pb_FragColor = c;
}
)";

// Text box glyphs: the glyph texture tinted by the vertex colour, cut to the text area
// (_TextClipRect, normalised device coordinates of the unrotated area; the box is turned by _Angle
// degrees about the area's centre) with each edge faded by its factor in _ClipFade (left, bottom,
// right, top: 1000 a hard edge, 15 a soft fade).
const char* kFontFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _TextClipRect;
uniform float _Angle;
uniform vec4 _ClipFade;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
void main() {
    vec2 size = pb_ViewportRect.zw;
    vec2 lo = (_TextClipRect.xy * 0.5 + 0.5) * size;
    vec2 hi = (_TextClipRect.zw * 0.5 + 0.5) * size;
    vec2 centre = (lo + hi) * 0.5;
    vec2 d = gl_FragCoord.xy - pb_ViewportRect.xy - centre;
    float a = radians(_Angle);
    vec2 p = centre + vec2(cos(a) * d.x - sin(a) * d.y, sin(a) * d.x + cos(a) * d.y);
    vec2 ndc = p / size * 2.0 - 1.0;
    if (ndc.x < _TextClipRect.x || ndc.y < _TextClipRect.y || ndc.x > _TextClipRect.z || ndc.y > _TextClipRect.w)
        discard;
    vec4 edge = clamp(vec4(ndc.x - _TextClipRect.x, ndc.y - _TextClipRect.y, _TextClipRect.z - ndc.x,
                           _TextClipRect.w - ndc.y) * _ClipFade, 0.0, 1.0);
    vec4 c = texture(_MainTex, v_uv) * v_color * _Color;
    c.a *= edge.x * edge.y * edge.z * edge.w;
    pb_FragColor = c;
}
)";

// Read-along text: each word's quad carries its index in the second texture coordinate.
const char* kKaraokeVertex = R"(
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
out float v_word;
void main() {
    vec4 world = pb_ObjectToWorld * vec4(pb_Position, 1.0);
    v_world = world.xyz;
    v_uv = pb_UV0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = pb_Color;
    v_word = pb_UV1.x;
    gl_Position = pb_MatrixVP * world;
}
)";

engine::ShaderDescription Font() {
    engine::ShaderDescription d = engine::BuiltinShaders::Unlit("ViziVuzuza/Font", true);
    d.fragment = kFontFragment;
    d.properties.push_back(engine::BuiltinShaders::VectorProperty("_TextClipRect", {-1e9f, -1e9f, 1e9f, 1e9f}));
    d.properties.push_back(engine::BuiltinShaders::VectorProperty("_ClipFade", {1000, 1000, 1000, 1000}));
    engine::ShaderProperty angle;
    angle.name = "_Angle";
    angle.type = engine::ShaderPropertyType::Float;
    d.properties.push_back(angle);
    d.zTest = engine::CompareFunction::Always;
    return d;
}

// Book pictures are flat layers sorted by order, never by depth.
engine::ShaderDescription Book(const char* name, bool popup) {
    engine::ShaderDescription d = engine::BuiltinShaders::Unlit(name, true);
    d.fragment = popup ? std::string("#define POPUP_CLIP 1\n") + kBookFragment : std::string(kBookFragment);
    d.properties.push_back(engine::BuiltinShaders::VectorProperty("_MaskRect", {-1e9f, -1e9f, 1e9f, 1e9f}));
    if (popup) d.properties.push_back(engine::BuiltinShaders::VectorProperty("_PopupClipRect", {-1, -1, 1, 1}));
    d.keywords = {"MASK"};
    d.zTest = engine::CompareFunction::Always;
    return d;
}

engine::ShaderProperty FloatProperty(const char* name, float value) {
    engine::ShaderProperty p;
    p.name = name;
    p.type = engine::ShaderPropertyType::Float;
    p.defaultValue = engine::Vector4(value, 0, 0, 0);
    return p;
}

// A book picture that glows; the alpha-only form takes its colour from the vertex colour and _Color.
engine::ShaderDescription Glow(const std::string& name, bool popup, bool alphaOnly) {
    engine::ShaderDescription d = Book(name.c_str(), popup);
    d.fragment = std::string("#define GLOW 1\n") + (alphaOnly ? "#define ALPHA_ONLY 1\n" : "") + d.fragment;
    d.properties.push_back(FloatProperty("_Size", 100.0f));
    d.properties.push_back(FloatProperty("_Center", 2.0f));
    d.properties.push_back(FloatProperty("_Pow", 0.0001f));
    return d;
}

// A book picture of words that the karaoke component lights: the words whose index lies from _From
// up to (not including) _To take _HighlightColor (its alpha says how much).
engine::ShaderDescription Karaoke(const char* name, bool popup) {
    engine::ShaderDescription d = Book(name, popup);
    d.vertex = kKaraokeVertex;
    d.fragment = "#define KARAOKE 1\n" + d.fragment;
    engine::ShaderProperty highlight;
    highlight.name = "_HighlightColor";
    highlight.type = engine::ShaderPropertyType::Color;
    highlight.defaultValue = engine::Vector4(1, 1, 1, 1);
    d.properties.push_back(highlight);
    d.properties.push_back(FloatProperty("_From", 0.0f));
    d.properties.push_back(FloatProperty("_To", 0.0f));
    return d;
}

}  // namespace

void BookShaders::Register() {
    static const bool registered = [] {
        engine::Shader::Register(Book("ViziVuzuza/Default", false));
        engine::Shader::Register(Book("ViziVuzuza/DefaultPopup", true));
        engine::Shader::Register(Font());
        ScrollShaders::Register();
        engine::Shader::Register(Karaoke("ViziVuzuza/Karaoke", false));
        engine::Shader::Register(Karaoke("ViziVuzuza/KaraokePopup", true));
        for (const char* family : {"ViziVuzuza/Glow", "ViziVuzuza/GlowPopup"})
            for (bool alphaOnly : {false, true})
                engine::Shader::Register(Glow(std::string(family) + (alphaOnly ? "A8" : ""),
                                              std::string_view(family).ends_with("Popup"), alphaOnly));
        return true;
    }();
    (void)registered;
}

}  // namespace ViziVuzuza
