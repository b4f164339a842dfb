#pragma once

#include <string>

#include "player/components/MeshComponent.h"

namespace ViziVuzuza::Components {

// A mesh ("glow_mesh") drawn with the glow shader family (the record's "shader", "Glow" by
// default), whose glow the glow action drives through the material values "_Size", "_Center" and
// "_Pow". Each enabling puts the resting values back; a picture that arrives alpha-only switches
// its material to the family's "A8" shader, which takes the colour from the mesh instead.
class GlowMeshComponent : public MeshComponent {
public:
    static constexpr float kRestSize = 100.0f;
    static constexpr float kRestCenter = 2.0f;
    static constexpr float kRestPow = 0.0001f;

    std::string shaderName;  // the family chosen at initialization, "Glow" or "GlowPopup" unless named

    void Initialize(const TablePtr& data) override;
    using MeshComponent::Initialize;
    // "shader" (default "Glow"), followed by "Popup" in a popup scene; never a painting variant.
    std::string GetShaderName(const Hashtable& data) override;
    void TextureLoaded(engine::Material* material, int index) override;
    void OnEnable() override;
    // The resting glow on this mesh's own material copies when it has them, else on the shared ones.
    void Hide();

private:
    static void Rest(engine::Material* material);
};

}  // namespace ViziVuzuza::Components
