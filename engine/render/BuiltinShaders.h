#pragma once

namespace engine {

// The shaders that ship with the engine, registered on the first Shader::Find:
//   "Engine/Unlit"         opaque: _MainTex x _Color x vertex colour (queue 2000)
//   "Engine/Transparent"   the same, alpha blended, no depth writes (queue 3000)
//   "Engine/UI"            alpha blended, no depth test; _TextureSampleAdd is added to the texture
//                          sample (1,1,1,0 turns an alpha-only glyph texture white); keyword
//                          CLIP_RECT discards outside _ClipRect (xMin, yMin, xMax, yMax in world
//                          units, i.e. canvas units for an overlay canvas)
//   "ViziVuzuza/Default"   the book's picture shader: alpha blended _MainTex x _Color x vertex
//                          colour (opacity lives in the vertex alpha); keyword MASK discards
//                          outside _MaskRect (xMin, yMin, xMax, yMax in world units)
//   "ViziVuzuza/DefaultPopup"  the same, also discarding outside the global _PopupClipRect
//                          (xMin, yMin, xMax, yMax in normalised device coordinates of the view)
// Other shaders are added with Shader::Register by the code that needs them.
class BuiltinShaders {
public:
    static void RegisterAll();
};

}  // namespace engine
