#pragma once

namespace ViziVuzuza {

// The particle shaders and the default particle picture of the application, registered on the
// first call:
//   "ViziVuzuza/Particles", "ViziVuzuza/SoftParticles", each also with "Popup" and then "Additive"
//   appended: _MainTex x _Color x vertex colour, both faces, no depth writes, in the transparent
//   queue; "Additive" adds the colour to what is behind instead of blending over it. The soft
//   variants draw as the plain ones (no depth texture is kept for their fade at surfaces).
//   "Textures/default_particle": a soft white dot.
class ParticleShaders {
public:
    static void Register();
};

}  // namespace ViziVuzuza
