#pragma once

namespace ViziVuzuza {

// The colouring pages' shader "ViziVuzuza/Coloring", registered on the first call. The picture
// (_MainTex, line art on white) is multiplied by a colour: in tap mode the new colour _Color
// spreads over the old one _OldColor where the pattern in _AnimationTex lies below _Transition
// (0 -> 1 during a change); with keyword BRUSH, _AnimationTex is the paint layer, read at the
// picture's own coordinates. Alpha blended, drawn by order like the other book pictures.
class ColoringShader {
public:
    static void Register();
};

}  // namespace ViziVuzuza
