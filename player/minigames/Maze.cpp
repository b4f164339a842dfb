/*
 * Sets up a grid maze for one showing, turns the pointer into a target cell for the hero and
 * declares the game won. Create builds one search node per cell, collects the scene's maze
 * entities and gives them cells and points from the map table, so it has to run before Update or
 * Route can do anything. After that the entities move themselves and come back here for
 * coordinates and routes. Whether a cell is open depends on the entity that asks, so one grid
 * serves them all.
 */
#include "player/minigames/Maze.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/actions/MazeOnCompleteAction.h"
#include "player/components/CameraComponent.h"
#include "player/minigames/MazeComponent.h"

namespace ViziVuzuza::Popups::Maze {

using Components::MazeComponent;

namespace {

constexpr float kWidth = 1024 * Maze::SCALE;
constexpr float kHeight = 768 * Maze::SCALE;

// The pointer the child steers with: the first touch, else the left mouse button.
struct Pointer {
    bool held = false, pressed = false;
    engine::Vector2 position;
};
// While there is a touch the mouse is not read. A touch that ended or was cancelled counts as
// released even though it is still listed in that frame.
Pointer PrimaryPointer() {
    Pointer p;
    if (engine::Input::touchCount() > 0) {
        const engine::Touch& touch = engine::Input::GetTouch(0);
        p.pressed = touch.phase == engine::TouchPhase::Began;
        p.held = touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled;
        p.position = touch.position;
        return p;
    }
    p.held = engine::Input::GetMouseButton(0);
    p.pressed = engine::Input::GetMouseButtonDown(0);
    const engine::Vector3 m = engine::Input::mousePosition();
    p.position = {m.x, m.y};
    return p;
}

}  // namespace

float Maze::AStarNode::IsWalkable(const MazeComponent* entity) const { return entity && entity->IsCellEmpty(column, row) ? 1.0f : 0.0f; }

bool Maze::Create(Scene* ownScene, engine::Texture2D* picture, int columnCount, int rowCount, const TablePtr& objects,
                  bool joystickControl, std::function<void()> complete, std::string* error) {
    // The state of the previous showing goes before the arguments are checked, so after a refusal
    // there is no hero to steer and no grid to search. The search is dropped before the nodes
    // because it was built from pointers to them.
    scene = ownScene;
    won = false;
    heroComponent = nullptr;
    entities.clear();
    astar.reset();
    nodes_.clear();
    columns = columnCount;
    rows = rowCount;
    auto refuse = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (columns < 1 || rows < 1) return refuse("\"columns\" and \"rows\" must be at least 1");
    if (!objects) return refuse("\"map\" is missing or not a table");
    if (!scene) return refuse("the maze has no scene");
    if (image) {
        image->SetTexture(picture);
        image->entity()->SetActive(picture != nullptr);
    }
    onComplete = std::move(complete);

    std::vector<std::vector<AStarNode*>> grid(static_cast<size_t>(columns), std::vector<AStarNode*>(static_cast<size_t>(rows)));
    nodes_.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j) {
            nodes_.push_back(std::make_unique<AStarNode>());
            nodes_.back()->column = i;
            nodes_.back()->row = j;
            grid[static_cast<size_t>(i)][static_cast<size_t>(j)] = nodes_.back().get();
        }
    astar = Search::Create(grid);

    std::vector<MazeComponent*> heroes, trails;
    scene->ChildrenEnumerator([&](BaseBehaviour* b) {
        MazeComponent* entity = b->mazeComponent;
        if (!entity) return;
        entity->maze = this;
        entity->joystickControl = joystickControl;
        entities.push_back(entity);
        if (entity->type == MazeComponent::Type::Hero) {
            heroes.push_back(entity);
            // Several heroes share the same cells and points, but the pointer steers the first one
            // found.
            if (!heroComponent) heroComponent = entity;
        } else if (entity->type == MazeComponent::Type::Trail) {
            trails.push_back(entity);
        }
    });

    const int cellCount = columns * rows;
    for (size_t e = 0; e < objects->Count(); ++e) {
        const auto& entry = objects->EntryAt(e);
        const IntArrayPtr& numbers = entry.value.AsInts();
        if (!numbers) continue;
        const std::string* name = entry.key.TryGet<std::string>();
        const int32_t* id = entry.key.TryGet<int32_t>();
        if (!name && !id) continue;
        auto cells = std::make_shared<MazeComponent::Cells>(static_cast<size_t>(cellCount), false);
        auto points = std::make_shared<std::vector<MazeComponent::Point>>();
        int skipped = 0;
        for (int32_t n : *numbers) {
            if (n < 0 || n >= cellCount) {
                ++skipped;
                continue;
            }
            (*cells)[static_cast<size_t>(n)] = true;
            // Cells are numbered row by row: with 8 columns, 19 is column 19 % 8 = 3, row 19 / 8 =
            // 2. A number listed twice marks one cell but adds two points, which doubles its
            // chance in a random spawn.
            points->emplace_back(static_cast<float>(n % columns), static_cast<float>(n / columns));
        }
        const std::string what = name ? "\"" + *name + "\"" : std::to_string(*id);
        if (skipped)
            engine::Log::Warning("Popup scene " + std::to_string(scene->id) + " (\"maze\"): \"map\" entry " + what + " lists " +
                                 std::to_string(skipped) + " cell(s) outside the " + std::to_string(columns) + " x " +
                                 std::to_string(rows) + " grid; they are skipped");
        if (name) {
            if (*name == "way") {
                for (MazeComponent* h : heroes) h->map = cells;
                for (MazeComponent* t : trails) t->map = cells;
            } else if (*name == "in") {
                for (MazeComponent* h : heroes) h->spawnPoints = points;
            } else if (*name == "out") {
                for (MazeComponent* h : heroes) h->winPoints = points;
            }
            continue;
        }
        Node* node = scene->project ? scene->project->references.GetNode(*id) : nullptr;
        MazeComponent* entity = node ? node->mazeComponent : nullptr;
        if (!entity || entity->type == MazeComponent::Type::Hero) continue;
        // For a trail the numbers are just starting points, as it walks on the "way" cells; for
        // the other types handled here they are also the entity's own cells.
        if (entity->type != MazeComponent::Type::Trail) entity->map = cells;
        entity->spawnPoints = points;
        entity->maze = this;
    }
    return true;
}

// The flag stops the entities' updates. Completion hooks in the scene take the place of
// onComplete, which runs when none was found.
void Maze::Win() {
    won = true;
    bool hooked = false;
    if (scene) {
        Actions::BaseAction::Scope scope;
        for (size_t i = 0; i < scene->allSceneActions.size(); ++i)
            if (auto* hook = dynamic_cast<Actions::MazeOnCompleteAction*>(scene->allSceneActions[i]); hook && !hook->destroyed()) {
                hooked = true;
                hook->Complete();
            }
    }
    if (!hooked && onComplete) onComplete();
}

// Whole numbers are cell centres, measured from the middle of the board: with 16 columns a cell is
// 38.912 / 16 = 2.432 wide, and column 0 lies at 0.5 * 2.432 - 19.456 = -18.24.
engine::Vector3 Maze::MazeToWorldPosition(float column, float row) const {
    return {(column + 0.5f) * kWidth / static_cast<float>(columns) - 512 * SCALE,
            (row + 0.5f) * kHeight / static_cast<float>(rows) - 384 * SCALE, 0};
}

engine::Vector3 Maze::WorldToMazePosition(const engine::Vector3& position) const {
    return {(position.x + 512 * SCALE) / (kWidth / static_cast<float>(columns)),
            (position.y + 384 * SCALE) / (kHeight / static_cast<float>(rows)), 0};
}

bool Maze::Route(const MazeComponent& entity, int fromColumn, int fromRow, int toColumn, int toRow, std::vector<AStarNode*>& route) {
    route.clear();
    auto inside = [this](int c, int r) { return c >= 0 && r >= 0 && c < columns && r < rows; };
    if (!astar || !inside(fromColumn, fromRow) || !inside(toColumn, toRow)) return false;
    return astar->Search(fromColumn, fromRow, toColumn, toRow, &entity, route);
}

void Maze::Update() { TouchUpdate(); }

void Maze::TouchUpdate() {
    MazeComponent* hero = heroComponent;
    if (!hero || !scene) return;
    const Pointer pointer = PrimaryPointer();
    if (!pointer.held && !pointer.pressed) {
        hero->MoveHeroFingerUp();
        return;
    }
    engine::Camera* camera = scene->sceneCamera ? scene->sceneCamera->renderCamera : nullptr;
    if (!camera) return;
    // The depth is the camera's distance to the plane z = 0 when it looks along z; for a camera at
    // z = -10 that is 10.
    const engine::Vector3 world = camera->ScreenToWorldPoint({pointer.position.x, pointer.position.y, -camera->transform().position().z});
    const engine::Vector3 local = scene->transform().InverseTransformPoint(world);
    const engine::Vector3 m = WorldToMazePosition(local);
    int column = static_cast<int>(m.x);
    int row = static_cast<int>(m.y);
    // A finger just beside the open way still counts. With m.x = 3.7 the first try is column 4 and
    // the second is column 3 again, so a neighbour is reached when it is no more than half a cell
    // away. When none is open, the closed cell itself is passed on.
    if (!hero->IsCellEmpty(column, row)) {
        const int tries[4][2] = {{static_cast<int>(m.x + 0.5f), row},
                                 {static_cast<int>(m.x - 0.5f), row},
                                 {column, static_cast<int>(m.y + 0.5f)},
                                 {column, static_cast<int>(m.y - 0.5f)}};
        for (const auto& t : tries)
            if (hero->IsCellEmpty(t[0], t[1])) {
                column = t[0];
                row = t[1];
                break;
            }
    }
    hero->MoveHeroTo(column, row, pointer.pressed);
}

}  // namespace ViziVuzuza::Popups::Maze
