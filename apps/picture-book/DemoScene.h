#pragma once

namespace engine {
class Entity;
}

namespace app {

// The engine demo the app shows until a book is opened: textured, vertex-coloured and blended
// meshes seen by a main orthographic camera, a perspective camera in a corner of the screen, and a
// third camera that draws into a render texture shown on a quad. Everything hangs under the
// returned root; destroying it releases the demo's meshes, materials and textures.
class DemoScene {
public:
    static engine::Entity* Build();
};

}  // namespace app
