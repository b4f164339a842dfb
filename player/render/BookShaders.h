#pragma once

namespace ViziVuzuza {

// The book's own picture shaders, registered with the engine's shader registry on the first call
// (the material pool calls it before its first look-up):
//   "ViziVuzuza/Default"       alpha blended _MainTex x _Color x vertex colour (opacity lives in
//                              the vertex alpha), drawn by order, never by depth; keyword MASK
//                              discards outside _MaskRect (xMin, yMin, xMax, yMax in world units)
//   "ViziVuzuza/DefaultPopup"  the same, also discarding outside the global _PopupClipRect (xMin,
//                              yMin, xMax, yMax in normalised device coordinates of the view)
//   "ViziVuzuza/Glow", "ViziVuzuza/GlowPopup"
//                              the same two, brightened by a glow from the picture's centre:
//                              _Size its reach in hundredths of the picture's half size, _Center how
//                              sharply it falls off, _Pow its strength (100, 2, 0.0001 at rest: none)
//   "...A8" of each glow        for alpha-only pictures: the texture gives only the alpha
class BookShaders {
public:
    static void Register();
};

}  // namespace ViziVuzuza
