#include "player/render/BookShaders.h"

#include <string>

#include "engine/render/BuiltinShaders.h"
#include "engine/render/Shader.h"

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

}  // namespace

void BookShaders::Register() {
    static const bool registered = [] {
        engine::Shader::Register(Book("ViziVuzuza/Default", false));
        engine::Shader::Register(Book("ViziVuzuza/DefaultPopup", true));
        return true;
    }();
    (void)registered;
}

}  // namespace ViziVuzuza
