/*
 * Registers eight particle shaders, one for each pairing of family, popup suffix and blending,
 * together with the default particle picture. The variants share one set of render states and
 * differ only in name and blend mode.
 */
#include "player/render/ParticleShaders.h"

#include <string>

#include "engine/image/BuiltinImages.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Shader.h"

namespace ViziVuzuza {

void ParticleShaders::Register() {
    static const bool registered = [] {
        for (const char* family : {"Particles", "SoftParticles"})
            for (const char* popup : {"", "Popup"})
                for (const bool additive : {false, true}) {
                    // "SoftParticles", "Popup" and true give
                    // "ViziVuzuza/SoftParticlesPopupAdditive".
                    std::string name = std::string("ViziVuzuza/") + family + popup + (additive ? "Additive" : "");
                    engine::ShaderDescription d = engine::BuiltinShaders::Unlit(std::move(name), true);
                    d.blend = additive ? engine::BlendMode::Additive : engine::BlendMode::Alpha;
                    d.cull = engine::CullMode::Off;
                    d.zWrite = false;
                    d.zTest = engine::CompareFunction::Always;
                    d.renderQueue = 3000;
                    engine::Shader::Register(std::move(d));
                }
        // The picture is copied from the engine's soft dot when the function is called; without
        // that dot it is an empty image.
        engine::BuiltinImages::Register("Textures/default_particle", [] {
            const engine::Image* dot = engine::BuiltinImages::Find("soft_dot");
            return dot ? *dot : engine::Image();
        });
        return true;
    }();
    (void)registered;
}

}  // namespace ViziVuzuza
