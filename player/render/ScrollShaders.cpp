/*
 * Describes and registers the shaders of scrolling text and of the page thumbnails. Scrolling is
 * done in the vertex stage by moving the mesh, and the fragment stage cuts away what has left the
 * window, so the mesh itself need not be rebuilt to scroll. The popup variant comes from the same
 * source with one define in front.
 */
#include "player/render/ScrollShaders.h"

#include <string>

#include "engine/render/BuiltinShaders.h"
#include "engine/render/Shader.h"

namespace ViziVuzuza {
namespace {

// v_local carries the position before the move; the fragment stage adds _Scroll to it again for
// the window test. Both stages must therefore use the same _Scroll, or the cut would drift from
// the picture.
const char* kScrollVertex = R"(
uniform vec4 _MainTex_ST;
uniform float _Scroll;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
out vec2 v_local;
void main() {
    v_local = pb_Position.xy;
    vec4 world = pb_ObjectToWorld * vec4(pb_Position + vec3(0.0, _Scroll, 0.0), 1.0);
    v_world = world.xyz;
    v_uv = pb_UV0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = pb_Color;
    gl_Position = pb_MatrixVP * world;
}
)";

// The window is fixed on the node: the clip test is on the moved position.
const char* kScrollFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Scroll;
uniform vec4 _ScrollTextClipRect;
#ifdef POPUP_CLIP
uniform vec4 _PopupClipRect;
#endif
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
in vec2 v_local;
void main() {
    vec2 p = v_local + vec2(0.0, _Scroll);
    if (p.x < _ScrollTextClipRect.x || p.y < _ScrollTextClipRect.y || p.x > _ScrollTextClipRect.z ||
        p.y > _ScrollTextClipRect.w)
        discard;
#ifdef POPUP_CLIP
    vec2 ndc = (gl_FragCoord.xy - pb_ViewportRect.xy) / pb_ViewportRect.zw * 2.0 - 1.0;
    if (ndc.x < _PopupClipRect.x || ndc.y < _PopupClipRect.y || ndc.x > _PopupClipRect.z || ndc.y > _PopupClipRect.w)
        discard;
#endif
    pb_FragColor = texture(_MainTex, v_uv) * v_color * _Color;
}
)";

// The inset maps 0.06 to 0 and 0.94 to 1, so the page fills the middle 88 per cent of the face in
// each direction. Inside it the page lies over the face by its own alpha; outside only the face
// shows. At _Active 1 the colour moves 35 per cent of the way to a warm yellow, while the alpha
// stays.
const char* kPagesPanelItemFragment = R"(
uniform sampler2D _MainTex;
uniform sampler2D _ButtonTex;
uniform vec4 _Color;
uniform float _Active;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
void main() {
    // The page picture inset in the face; the face's frame around it.
    vec2 inner = (v_uv - 0.06) / 0.88;
    vec4 face = texture(_ButtonTex, v_uv);
    vec4 c = face;
    if (inner.x >= 0.0 && inner.y >= 0.0 && inner.x <= 1.0 && inner.y <= 1.0) {
        vec4 page = texture(_MainTex, inner);
        c = vec4(mix(face.rgb, page.rgb, page.a), max(face.a, page.a));
    }
    c.rgb = mix(c.rgb, vec3(1.0, 0.85, 0.3), 0.35 * _Active);
    pb_FragColor = c * v_color * _Color;
}
)";

// A float property keeps its default in the first component of the vector.
engine::ShaderProperty Float(const char* name, float value) {
    engine::ShaderProperty p;
    p.name = name;
    p.type = engine::ShaderPropertyType::Float;
    p.defaultValue = engine::Vector4(value, 0, 0, 0);
    return p;
}

engine::ShaderDescription ScrollText(const char* name, bool popup) {
    engine::ShaderDescription d = engine::BuiltinShaders::Unlit(name, true);
    d.vertex = kScrollVertex;
    // The define has to stand before the source, whose #ifdef blocks depend on it. It adds a
    // second cut in device coordinates: a pixel in the middle of the viewport gives 0.5 * 2 - 1 =
    // 0.
    d.fragment = popup ? std::string("#define POPUP_CLIP 1\n") + kScrollFragment : std::string(kScrollFragment);
    d.properties.push_back(Float("_Scroll", 0));
    // Wide enough at rest to cut nothing until a material sets its window.
    d.properties.push_back(engine::BuiltinShaders::VectorProperty("_ScrollTextClipRect", {-1e9f, -1e9f, 1e9f, 1e9f}));
    // From -1 to 1 is the whole view, so the popup cut also removes nothing by default.
    if (popup) d.properties.push_back(engine::BuiltinShaders::VectorProperty("_PopupClipRect", {-1, -1, 1, 1}));
    d.zTest = engine::CompareFunction::Always;
    return d;
}

engine::ShaderDescription PagesPanelItem() {
    engine::ShaderDescription d = engine::BuiltinShaders::Unlit("ViziVuzuza/PagesPanelItem", true);
    d.fragment = kPagesPanelItemFragment;
    d.properties.push_back(Float("_Active", 0));
    engine::ShaderProperty face;
    face.name = "_ButtonTex";
    face.type = engine::ShaderPropertyType::Texture;
    d.properties.push_back(face);
    d.zTest = engine::CompareFunction::Always;
    return d;
}

}  // namespace

void ScrollShaders::Register() {
    static const bool registered = [] {
        engine::Shader::Register(ScrollText("ViziVuzuza/ScrollText", false));
        engine::Shader::Register(ScrollText("ViziVuzuza/ScrollTextPopup", true));
        engine::Shader::Register(PagesPanelItem());
        return true;
    }();
    (void)registered;
}

}  // namespace ViziVuzuza
