#pragma once

#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "player/components/BaseComponent.h"

namespace ViziVuzuza::Popups::Maze {
class Maze;
}

namespace ViziVuzuza::Components {

// A node of a maze popup taking part in the maze: the hero the child steers, enemies that
// wander, trails that follow the hero, and still entities that block, collect or solve. All move
// on the board's grid in maze coordinates (whole numbers are cell centres), in steps of at most
// 0.02 s, block each other, and tell the book's maze actions when the hero touches them.
//
// Life: Initialize (record) -> Reset (each showing) -> the board's Create gives the maze, cells
// and points -> enable: placed on a spawn point -> Update each frame until the maze is won ->
// disable: tweens stop, clones go.
class MazeComponent : public BaseComponent {
public:
    enum class Type { None = 0, Collision = 1, Solve = 2, Hero = 3, Enemy = 4, Trail = 5 };
    enum class Direction { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };
    // A cell as (column, row).
    using Point = engine::Vector2;
    using Cells = std::vector<bool>;  // index column + row x columns

    bool mazeCollisionEnabled = true;  // blocks and collides only while set
    Popups::Maze::Maze* maze = nullptr;
    Type type = Type::None;
    bool trigger = false;  // never blocks others
    engine::Handle<MazeComponent> cloneOf;  // the entity a clone was copied from
    bool joystickControl = true;
    std::shared_ptr<const Cells> map;  // walkable cells; shared by the entities of one "map" entry
    std::shared_ptr<const std::vector<Point>> spawnPoints;
    std::shared_ptr<const std::vector<Point>> winPoints;  // heroes only
    float column = 0, row = 0;
    float speed = 6;  // cells per second
    Direction moveDirection = Direction::None;
    std::vector<engine::Handle<MazeComponent>> activeCollisions;  // heroes: what they touch
    float targetHeroColumn = -1, targetHeroRow = -1;
    float joystickPressColumn = -1, joystickPressRow = -1;
    bool fingerDown = false;
    bool useJoystick = false;
    float joystickDeltaX = 0, joystickDeltaY = 0;
    engine::Vector3 defaultScale{0, 0, 0};  // zero: not captured
    std::vector<Direction> enemyMoveDirections;  // scratch of the enemy's choice

    static Type TypeFromString(std::string_view text);

    void Initialize(const TablePtr& data) override;
    void Reset() override;

    bool IsCellEmpty(int column, int row) const;
    // Whether no other entity blocks a move to (column, row) in the direction.
    bool IsWalkable(float column, float row, Direction direction) const;
    void SetPosition(float column, float row);
    void Spawn();
    // The frame's move, in steps of at most 0.02 s; false when a step was stopped.
    bool Move(Direction direction);
    bool MoveAlignPosition(Direction direction);
    void MoveHeroTo(int column, int row, bool mouseDown);
    void MoveHeroFingerUp();

    // The source of a clone, else this entity.
    const MazeComponent& Source() const;
    bool IsClone() const { return cloneOf.get() != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool MoveStep(Direction direction, float t);
    bool AlignStep(Direction direction, float t);
    // One sub-stepped frame of `step`.
    template <class Step>
    bool SubStep(Step step);
    void HeroMovement();
    void EnemyMovement();
    void TrailMovement();
    void HeroContacts();
    void TrailContacts();
    // Step 4 of the hero (and the trail's step): follows a route's next cell; false when it
    // gives nothing to follow.
    bool FollowRoute(int fromColumn, int fromRow, int toColumn, int toRow, bool detourFree, float targetColumn, float targetRow);
    void GreedySteer(float tc, float tr);
    void SpawnEveryHeroAndTrail();
    void ScaleTo(const engine::Vector3& scale, float time, bool thenSettle);
    float UnscaledSpeed() const { return type == Type::Enemy ? 3.0f : 6.0f; }
};

}  // namespace ViziVuzuza::Components
