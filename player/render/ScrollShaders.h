#pragma once

namespace ViziVuzuza {

// The shaders of scrolling windows and of the pages panel's thumbnails, registered once:
//   "ViziVuzuza/ScrollText" (and "...Popup"): the mesh moved up by "_Scroll" (local units) and cut
//   to "_ScrollTextClipRect" (x min, y min, x max, y max, local units before the move).
//   "ViziVuzuza/PagesPanelItem": the thumbnail (main texture) inside the "_ButtonTex" face, lit
//   up while "_Active" is 1.
class ScrollShaders {
public:
    static void Register();
};

}  // namespace ViziVuzuza
