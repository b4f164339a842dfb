#pragma once

#include "engine/math/Vector2.h"

namespace engine {
class Canvas;
class Entity;
}  // namespace engine

namespace ViziVuzuza {
class Scene;
}

namespace ViziVuzuza::Popups {

// The board a popup game draws on: a canvas standing in the popup scene's own world, centred on
// the scene's origin and seen (and touched) through the scene's camera, on the popup layer. Its
// rectangle is measured in design units, `worldUnitsPerDesignUnit` world units each, so a game
// lays its board out in the numbers of its records whatever the camera shows. The board belongs
// to the popup scene's object: it shows and hides with the scene and goes with the book.
class PopupBoard {
public:
    static engine::Canvas* Build(Scene& scene, const char* name, engine::Vector2 designSize, float worldUnitsPerDesignUnit);
    // Points the board's canvas at the scene camera again (the camera is made with the scene's
    // nodes; a board built first, or a camera remade, needs it).
    static void AttachCamera(Scene& scene, engine::Canvas& board);
    // A child rectangle under `parent`, centred on it, of the given size at the given position.
    static engine::Entity* Rect(const char* name, engine::Entity* parent, engine::Vector2 position, engine::Vector2 size);
};

}  // namespace ViziVuzuza::Popups
