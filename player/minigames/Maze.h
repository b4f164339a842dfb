#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "foundation/data/Value.h"
#include "player/minigames/IPathNode.h"
#include "player/minigames/SpatialAStar.h"

namespace engine {
class Canvas;
class RawImage;
class Texture2D;
}  // namespace engine

namespace ViziVuzuza {
class Scene;
namespace Components {
class MazeComponent;
}
}  // namespace ViziVuzuza

namespace ViziVuzuza::Popups::Maze {

// The maze board: a picture of a maze on a 1024 x 768 design board, the grid of its cells with an
// A* search over it, and the popup scene's maze entities, which it gives their cells and points.
// Each frame it turns the finger into the hero's target cell; reaching a win point ends the game.
class Maze : public engine::Behaviour {
public:
    static constexpr float SCALE = 0.038f;  // world units per design unit

    // A cell of the grid: walkable for an entity when that entity's own cells say so.
    class AStarNode : public Pathfinding::IPathNode<const Components::MazeComponent*> {
    public:
        int column = 0, row = 0;
        float IsWalkable(const Components::MazeComponent* entity) const override;
        bool CanPassDiagonally(const Components::MazeComponent*) const override { return false; }
    };
    using Search = Pathfinding::SpatialAStar<AStarNode, const Components::MazeComponent*>;

    engine::RawImage* image = nullptr;  // the picture element
    engine::Canvas* canvas = nullptr;
    std::unique_ptr<Search> astar;
    Scene* scene = nullptr;
    int columns = 0, rows = 0;
    std::vector<Components::MazeComponent*> entities;  // clones included
    bool won = false;
    Components::MazeComponent* heroComponent = nullptr;  // the steered hero
    std::function<void()> onComplete;
    std::vector<AStarNode*> route;  // the entities' last route, reused by every search

    // Sets up the board for one showing. Refused (`error` says why; no entity takes part) with
    // fewer than one column or row or without a "map" table. Cell numbers outside the grid are
    // skipped with a log line.
    bool Create(Scene* scene, engine::Texture2D* image, int columns, int rows, const TablePtr& objects, bool joystickControl,
                std::function<void()> onComplete, std::string* error = nullptr);
    void Win();

    engine::Vector3 MazeToWorldPosition(float column, float row) const;
    engine::Vector3 WorldToMazePosition(const engine::Vector3& position) const;
    // The entity's route between two cells into `route` (start and end included); false without one.
    bool Route(const Components::MazeComponent& entity, int fromColumn, int fromRow, int toColumn, int toRow,
               std::vector<AStarNode*>& route);

    void Update() override;

private:
    void TouchUpdate();
    std::vector<std::unique_ptr<AStarNode>> nodes_;
};

}  // namespace ViziVuzuza::Popups::Maze
