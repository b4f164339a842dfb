/*
 * Moves the pieces of the maze and handles what happens when they meet. Enabling a piece scales
 * its speed to the grid and spawns it; afterwards Update picks the behaviour by type. Heroes and
 * trails ask the maze for a route and enemies wander at random, but all of them move through
 * SubStep, which cuts a frame into short steps. Heroes and trails choose a direction on whole
 * cells and between them carry on to the next half or whole position. Contacts are tested after
 * the move and lead to hooks, respawning or the win.
 */
#include "player/minigames/MazeComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/actions/MazeOnCollisionAction.h"
#include "player/actions/MazeOnSolveAction.h"
#include "player/minigames/Maze.h"

namespace ViziVuzuza::Components {

namespace {

using Maze = Popups::Maze::Maze;
constexpr float kStep = 0.02f;  // the longest step of a move

// An exact comparison, which works because AlignStep puts pieces precisely on multiples of 0.5: 2
// and 2.5 pass, 2.51 does not.
bool OnHalfGrid(float x) { return std::fmod(x, 0.5f) == 0; }
bool Whole(float x) { return std::floor(x) == x; }
float Frac(float x) { return x - std::floor(x); }
int Floor(float x) { return static_cast<int>(std::floor(x)); }
int Ceil(float x) { return static_cast<int>(std::ceil(x)); }
int Trunc(float x) { return static_cast<int>(x); }

// The book's node an entity stands for in collision hooks: a clone's source's.
const Node* HookNode(const MazeComponent& e) { return e.Source().node; }

// Every maze hook of the entity's scene of kind T, in the scene's action order.
template <class T, class F>
void ForEachHook(const MazeComponent& e, F&& f) {
    const Scene* scene = e.maze ? e.maze->scene : nullptr;
    if (!scene) return;
    Actions::BaseAction::Scope scope;
    for (size_t i = 0; i < scene->allSceneActions.size(); ++i)
        if (auto* hook = dynamic_cast<T*>(scene->allSceneActions[i]); hook && !hook->destroyed()) f(*hook);
}

}  // namespace

MazeComponent::Type MazeComponent::TypeFromString(std::string_view text) {
    if (text == "collision") return Type::Collision;
    if (text == "solve") return Type::Solve;
    if (text == "hero") return Type::Hero;
    if (text == "enemy") return Type::Enemy;
    if (text == "trail") return Type::Trail;
    return Type::None;
}

void MazeComponent::Initialize(const TablePtr& data) {
    const Hashtable empty;
    const Hashtable& record = data ? *data : empty;
    type = TypeFromString(HashtableExtensions::GetString(record, "type"));
    const Value* t = record.Get("is_trigger");
    trigger = t && t->TryGet<bool>() && *t->TryGet<bool>();
}

void MazeComponent::Reset() {
    moveDirection = Direction::None;
    mazeCollisionEnabled = true;
    // Zero means that no normal scale has been recorded yet; MoveHeroTo records it on the first
    // press near the hero.
    defaultScale = engine::Vector3(0, 0, 0);
    if (map && entity()) entity()->SetActive(true);
    speed = UnscaledSpeed();
    targetHeroColumn = targetHeroRow = -1;
}

const MazeComponent& MazeComponent::Source() const {
    const MazeComponent* source = cloneOf.get();
    return source ? *source : *this;
}

// True when the cell is among this piece's own open cells: with 8 columns, column 3, row 2 is
// index 3 + 2 * 8 = 19. Outside the grid, or without a map or maze, it is false.
bool MazeComponent::IsCellEmpty(int c, int r) const {
    if (c < 0 || r < 0 || !map || !maze || c >= maze->columns || r >= maze->rows) return false;
    const size_t index = static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(maze->columns);
    return index < map->size() && (*map)[index];
}

// Looks at the other pieces, not at the cells. A piece blocks when it is less than one cell away
// on both axes and lies ahead: a hero at column 3 stepping right to 3.02 is stopped by one at 4,
// since 0.98 < 1. Because just the side ahead counts, pieces that already overlap can still move
// apart. Triggers and solve pieces do not block.
bool MazeComponent::IsWalkable(float c, float r, Direction direction) const {
    if (!map || !maze) return false;
    for (const MazeComponent* e : maze->entities) {
        if (!e || e == this || e->trigger || !e->Source().mazeCollisionEnabled) continue;
        if (e->type == Type::Solve) continue;
        if (type == Type::Hero && (e->type == Type::Trail || e->type == Type::Hero)) continue;
        const float dc = e->column - c, dr = e->row - r;
        if (std::fabs(dc) >= 1 || std::fabs(dr) >= 1) continue;
        const bool ahead = (direction == Direction::Left && dc < 0) || (direction == Direction::Right && dc > 0) ||
                           (direction == Direction::Down && dr < 0) || (direction == Direction::Up && dr > 0);
        if (ahead) return false;
    }
    return true;
}

void MazeComponent::SetPosition(float c, float r) {
    column = c;
    row = r;
    if (maze) transform().SetLocalPosition(maze->MazeToWorldPosition(c, r));
}

// Keeps a slow frame from becoming one long jump: 0.05 s is run as 0.02, 0.02 and 0.01. Time
// beyond one second is dropped, and the first step that returns false ends the move.
template <class Step>
bool MazeComponent::SubStep(Step step) {
    float t = std::clamp(engine::Time::deltaTime(), 0.0f, 1.0f);
    while (t > kStep) {
        if (!step(kStep)) return false;
        t -= kStep;
    }
    return t > 0 ? step(t) : true;
}

bool MazeComponent::Move(Direction direction) {
    return SubStep([this, direction](float t) { return MoveStep(direction, t); });
}

bool MazeComponent::MoveAlignPosition(Direction direction) {
    return SubStep([this, direction](float t) { return AlignStep(direction, t); });
}

// Tries one step along the heading and returns false when it was stopped. The cells are consulted
// when the leading edge enters a new line: going up from row 3 to 3.02 the ceiling changes from 3
// to 4, so row 4 is tested, while 3.02 to 3.04 needs no test.
bool MazeComponent::MoveStep(Direction direction, float t) {
    if (direction == Direction::None) return false;
    const float d = speed * t;
    const float a = column, b = row;
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    float next = 0;
    bool crossing = false;
    int line = 0;
    switch (direction) {
        case Direction::Up:
            next = b + d;
            if (!IsWalkable(a, next, direction)) return false;
            crossing = Ceil(next) != Ceil(b);
            line = Ceil(next);
            break;
        case Direction::Down:
            next = b - d;
            if (!IsWalkable(a, next, direction)) return false;
            crossing = Floor(next) != Floor(b);
            line = Floor(next);
            break;
        case Direction::Left:
            next = a - d;
            if (!IsWalkable(next, b, direction)) return false;
            crossing = Floor(next) != Floor(a);
            line = Floor(next);
            break;
        case Direction::Right:
            next = a + d;
            if (!IsWalkable(next, b, direction)) return false;
            crossing = Ceil(next) != Ceil(a);
            line = Ceil(next);
            break;
        case Direction::None: return false;
    }
    auto place = [&](float lane) {
        if (vertical)
            SetPosition(lane, next);
        else
            SetPosition(next, lane);
    };
    if (!crossing) {
        place(vertical ? a : b);
        return true;
    }
    // The cell of lane k on the line entered.
    auto open = [&](int k) { return vertical ? IsCellEmpty(k, line) : IsCellEmpty(line, k); };
    float lane = vertical ? a : b;
    // Corner help: a piece slightly off its lane is moved onto the open one. At 2.95 with lane 2
    // closed and lane 3 open it goes to 3; the next line does the same from 3.05 when lane 4 is
    // closed.
    if (Frac(lane) > 0.9f && !open(Floor(lane)) && open(Floor(lane) + 1)) lane = static_cast<float>(Floor(lane) + 1);
    if (Frac(lane) < 0.1f && !open(Floor(lane) + 1) && open(Floor(lane))) lane = static_cast<float>(Floor(lane));
    // A piece between two lanes needs both cells open. For up and down any offset of the column
    // counts; sideways, a row offset of up to 0.1 is let through.
    bool passes;
    if (vertical)
        passes = open(Floor(lane)) && (Frac(a) > 0 ? open(Floor(lane) + 1) : true);
    else
        passes = IsCellEmpty(line, Floor(b)) && (Frac(b) > 0.1f ? IsCellEmpty(line, Floor(b) + 1) : true);
    if (passes) {
        place(lane);
        return true;
    }
    // Blocked at the line, the piece goes to the whole position it was crossing: 2.99 up to 3.01
    // gives 3, and so does 3.01 down to 2.99.
    switch (direction) {
        case Direction::Up: next = std::floor(next); break;
        case Direction::Down: next = std::floor(b); break;
        case Direction::Left: next = std::floor(a); break;
        case Direction::Right: next = std::floor(next); break;
        case Direction::None: break;
    }
    place(lane);
    return false;
}

// Slides along the heading to the next half position without testing cells or other pieces. From
// 2.3 forward the target is trunc(2.8 * 2) * 0.5 = 2.5, backward trunc(4.6) * 0.5 = 2. Returns
// false on arrival, which makes SubStep drop the rest of the frame's time, and true while under
// way or when already on a half position.
bool MazeComponent::AlignStep(Direction direction, float t) {
    if (direction == Direction::None) return false;
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    const bool forward = direction == Direction::Up || direction == Direction::Right;
    const float x = vertical ? row : column;
    if (OnHalfGrid(x)) return true;
    const float target = forward ? std::trunc((x + 0.5f) * 2) * 0.5f : std::trunc(2 * x) * 0.5f;
    float moved = forward ? x + speed * t : x - speed * t;
    bool reached = forward ? moved >= target : moved <= target;
    if (reached) moved = target;
    if (vertical)
        SetPosition(column, moved);
    else
        SetPosition(moved, row);
    return !reached;
}

// Walking pieces start on a random point and lose their target. Collision and solve pieces fill
// all their points, the piece itself on the first and a clone on each of the rest, so three points
// call for two clones. Without cells or points nothing happens, not even the activation.
void MazeComponent::Spawn() {
    if (!map || !spawnPoints || spawnPoints->empty()) return;
    entity()->SetActive(true);
    if (type == Type::Hero || type == Type::Enemy || type == Type::Trail) {
        const Point& p = (*spawnPoints)[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spawnPoints->size())))];
        SetPosition(p.x, p.y);
        MoveHeroTo(-1, -1, false);
        MoveHeroFingerUp();
        return;
    }
    if (type != Type::Collision && type != Type::Solve) return;
    SetPosition((*spawnPoints)[0].x, (*spawnPoints)[0].y);
    Node* own = node;
    BaseBehaviour* parent = own ? own->parent : nullptr;
    if (!own || !parent || !own->data || !maze) return;
    for (size_t i = 1; i < spawnPoints->size(); ++i) {
        Node* copy = parent->CreateChild<Node>(own->data);
        if (!copy) continue;
        parent->instantiatedChildren.emplace_back(copy);
        copy->Reset();
        MazeComponent* clone = copy->mazeComponent;
        if (!clone) continue;
        // The values are copied after Reset(), since a MazeComponent's own Reset sets the speed
        // and the collision flag itself. No spawn points are passed on, and without them a clone's
        // Spawn returns early and makes no further copies.
        clone->type = type;
        clone->trigger = trigger;
        clone->mazeCollisionEnabled = mazeCollisionEnabled;
        clone->joystickControl = joystickControl;
        clone->speed = speed;
        clone->map = map;
        clone->cloneOf = engine::Handle<MazeComponent>(this);
        clone->maze = maze;
        clone->SetPosition((*spawnPoints)[i].x, (*spawnPoints)[i].y);
        maze->entities.push_back(clone);
    }
}

// Two negative numbers clear the target, the joystick and the finger; a single one is clamped into
// the grid.
void MazeComponent::MoveHeroTo(int c, int r, bool mouseDown) {
    if (c < 0 && r < 0) {
        targetHeroColumn = targetHeroRow = -1;
        joystickPressColumn = joystickPressRow = -1;
        fingerDown = false;
        joystickDeltaX = joystickDeltaY = 0;
        if (defaultScale != engine::Vector3(0, 0, 0)) ScaleTo(defaultScale, 0.25f, false);
        return;
    }
    const bool near = std::abs(static_cast<float>(c) - column) <= 1 && std::abs(static_cast<float>(r) - row) <= 1;
    // The steering mode is fixed at the press for the whole drag: pressing more than a cell away
    // from the hero starts the joystick if it is enabled.
    if (mouseDown) useJoystick = !near && joystickControl;
    const int lastColumn = maze ? maze->columns - 1 : 0, lastRow = maze ? maze->rows - 1 : 0;
    targetHeroColumn = static_cast<float>(std::clamp(c, 0, std::max(lastColumn, 0)));
    targetHeroRow = static_cast<float>(std::clamp(r, 0, std::max(lastRow, 0)));
    fingerDown = true;
    if (mouseDown && near) {
        if (defaultScale == engine::Vector3(0, 0, 0)) defaultScale = transform().localScale();
        ScaleTo(defaultScale * 1.5f, 0.25f, true);
    }
}

// Called on every frame without a pointer, so it returns early unless a finger was down; otherwise
// the shrinking tween would start over each time. The target cell is kept, which lets the hero
// finish a direct route after the release.
void MazeComponent::MoveHeroFingerUp() {
    if (!fingerDown) return;
    fingerDown = false;
    joystickDeltaX = joystickDeltaY = 0;
    if (defaultScale != engine::Vector3(0, 0, 0)) ScaleTo(defaultScale, 0.1f, false);
}

void MazeComponent::ScaleTo(const engine::Vector3& scale, float time, bool thenSettle) {
    auto tween = Tween::Scale(Tween::TargetRef(entity()), time)->To(scale);
    if (thenSettle) {
        engine::Handle<MazeComponent> self(this);
        tween->OnComplete([self] {
            if (MazeComponent* e = self.get()) Tween::Scale(Tween::TargetRef(e->entity()), 0.1f)->To(e->defaultScale * 1.25f)->Start();
        });
    }
    tween->Start();
}

void MazeComponent::OnEnable() {
    moveDirection = Direction::None;
    if (!maze) return;
    // Speed is in cells per second, so it grows with the longer side: 32 cells give the unscaled
    // speed, 16 cells half of it. Starting from UnscaledSpeed() keeps repeated enabling from
    // multiplying the factor.
    speed = UnscaledSpeed() * static_cast<float>(std::max(maze->columns, maze->rows)) * 0.03125f;
    Spawn();
}

// Tweens stop first, or a running one could overwrite the restored scale. A clone goes with its
// showing, as the original makes new ones when it spawns again.
void MazeComponent::OnDisable() {
    Tween::Stop(Tween::TargetRef(entity()));
    if (IsClone()) {
        engine::Object::Destroy(entity());
        return;
    }
    if (defaultScale != engine::Vector3(0, 0, 0)) transform().SetLocalScale(defaultScale);
}

void MazeComponent::Update() {
    if (!maze || maze->won || !map) return;
    switch (type) {
        case Type::Hero:
            HeroMovement();
            HeroContacts();
            break;
        case Type::Enemy: EnemyMovement(); break;
        case Type::Trail:
            TrailMovement();
            TrailContacts();
            break;
        default: break;
    }
}

// Makes one move along the maze's route. True means the matter is settled, even if the piece
// stands still or is blocked; false lets the hero steer without a route.
bool MazeComponent::FollowRoute(int fromColumn, int fromRow, int toColumn, int toRow, bool detourFree, float targetColumn,
                                float targetRow) {
    std::vector<Maze::AStarNode*>& route = maze->route;
    if (!maze->Route(*this, fromColumn, fromRow, toColumn, toRow, route)) return false;
    const size_t n = route.size();
    // The route counts its start cell: from (2, 2) to (5, 3) a direct one has 3 + 1 + 1 = 5 cells,
    // so one of 7 is refused as a detour.
    if (detourFree && static_cast<float>(n) > std::fabs(column - targetColumn) + std::fabs(row - targetRow) + 1) return false;
    if (!detourFree && n <= 2) return true;  // a trail next to the hero waits
    const Maze::AStarNode* step = route[0];
    if (step->column == fromColumn && step->row == fromRow && n >= 2) step = route[1];
    if (step->column == fromColumn && step->row == fromRow) return true;
    if (step->column != fromColumn)
        moveDirection = fromColumn < step->column ? Direction::Right : Direction::Left;
    else
        moveDirection = fromRow < step->row ? Direction::Up : Direction::Down;
    Move(moveDirection);
    return true;
}

void MazeComponent::HeroMovement() {
    if (!Whole(column) || !Whole(row)) {
        if (OnHalfGrid(column) && OnHalfGrid(row))
            Move(moveDirection);
        else
            MoveAlignPosition(moveDirection);
        return;
    }
    if (targetHeroColumn < 0) return;
    float tc = targetHeroColumn, tr = targetHeroRow;
    if (joystickControl && useJoystick) {
        if (!fingerDown) {
            joystickPressColumn = joystickPressRow = -1;
            joystickDeltaX = joystickDeltaY = 0;
            return;
        }
        if (joystickPressColumn < 0) {
            joystickPressColumn = targetHeroColumn;
            joystickPressRow = targetHeroRow;
            return;
        }
        float dx = targetHeroColumn - joystickPressColumn;
        float dy = targetHeroRow - joystickPressRow;
        // The weaker axis is dropped when it is under three quarters of the other: 2 across and 4
        // up becomes straight up, as 2 < 3.
        if (std::fabs(dx) < 0.75f * std::fabs(dy)) dx = 0;
        if (std::fabs(dy) < 0.75f * std::fabs(dx)) dy = 0;
        const float g = static_cast<float>(maze->columns) * 0.03125f;
        const float h = static_cast<float>(maze->rows) / 24.0f;
        // Until the finger has moved far enough the last direction stays in force; across, that
        // takes 2 cells with 32 columns and 1 cell with 16. After that the press point moves to
        // the finger, so the next turn is measured from there.
        if (std::fabs(dx) < 2 * g && std::fabs(dy) < 2 * h) {
            dx = joystickDeltaX;
            dy = joystickDeltaY;
        } else {
            joystickDeltaX = dx;
            joystickDeltaY = dy;
            joystickPressColumn = targetHeroColumn;
            joystickPressRow = targetHeroRow;
        }
        tc = column + dx * 3 / g;
        tr = row + dy * 3 / h;
    } else if (FollowRoute(Trunc(column), Trunc(row), static_cast<int>(targetHeroColumn), static_cast<int>(targetHeroRow), true,
                           targetHeroColumn, targetHeroRow)) {
        return;
    }
    if (fingerDown) GreedySteer(tc, tr);
}

// Heads for the target without a route. The axis with the larger distance is tried first, then the
// other, and an axis with less than 2 whole cells to go is left out.
void MazeComponent::GreedySteer(float tc, float tr) {
    const int f = Trunc(std::fabs(tc - column));
    const int h = Trunc(std::fabs(tr - row));
    const Direction horizontal = column < tc ? Direction::Right : Direction::Left;
    const Direction verticalDir = row < tr ? Direction::Up : Direction::Down;
    auto attempt = [this](Direction d) {
        moveDirection = d;
        return Move(d);
    };
    if (f >= 2 && f > h) {
        if (attempt(horizontal)) return;
    } else if (h >= 2) {
        if (attempt(verticalDir)) return;
    }
    if (f >= 2 && f <= h) {
        if (attempt(horizontal)) return;
    } else if (h >= 2) {
        if (attempt(verticalDir)) return;
    }
    const int c = Trunc(column), r = Trunc(row);
    // The direct moves failed, so try a step sideways around the obstacle, provided the cell
    // diagonally ahead is open. When level with the target, up is tried before down, and right
    // before left in the branch below.
    if (f > 2 && f > h) {
        const int sx = column < tc ? 1 : -1;
        if (row <= tr && IsCellEmpty(c + sx, r + 1) && attempt(Direction::Up)) return;
        if (row >= tr && IsCellEmpty(c + sx, r - 1)) attempt(Direction::Down);
    } else if (f < h && h >= 3) {
        const int sy = row < tr ? 1 : -1;
        if (column <= tc && IsCellEmpty(c + 1, r + sy) && attempt(Direction::Right)) return;
        if (column >= tc && IsCellEmpty(c - 1, r + sy)) attempt(Direction::Left);
    }
}

void MazeComponent::EnemyMovement() {
    if (moveDirection == Direction::None) {
        // Range leaves out its upper end, so this draws 1 to 4. A blocked draw leaves the heading
        // at None, and another is drawn in the next frame.
        const Direction pick = static_cast<Direction>(engine::Random::Range(1, 5));
        if (Move(pick)) moveDirection = pick;
        return;
    }
    if (!OnHalfGrid(column) || !OnHalfGrid(row)) {
        if (MoveAlignPosition(moveDirection)) return;
    }
    if (Whole(column) && Whole(row)) {
        // Relative to the heading: no turning back while the way ahead or a side is open, and no
        // turning into a side that was already open beside the cell just left.
        struct Step {
            Direction direction;
            int dx, dy;
        };
        static constexpr Step steps[4] = {{Direction::Up, 0, 1}, {Direction::Down, 0, -1}, {Direction::Left, -1, 0}, {Direction::Right, 1, 0}};
        const int c = Trunc(column), r = Trunc(row);
        bool open[4], keep[4];
        for (int i = 0; i < 4; ++i) keep[i] = open[i] = IsCellEmpty(c + steps[i].dx, r + steps[i].dy);
        int heading = -1;
        for (int i = 0; i < 4; ++i)
            if (steps[i].direction == moveDirection) heading = i;
        if (heading >= 0) {
            const int hx = steps[heading].dx, hy = steps[heading].dy;
            bool sideOpen = false;
            for (int i = 0; i < 4; ++i)
                if (steps[i].dx * hx + steps[i].dy * hy == 0) sideOpen = sideOpen || open[i];
            for (int i = 0; i < 4; ++i) {
                const Step& s = steps[i];
                if (s.dx == -hx && s.dy == -hy && (open[heading] || sideOpen)) keep[i] = false;
                const bool side = s.dx * hx + s.dy * hy == 0;
                // Heading right at (5, 3) with (6, 3) open, the turn up to (5, 4) is dropped if
                // (4, 4) is open too, since that row could be entered a cell earlier.
                if (side && open[heading] && open[i] && IsCellEmpty(c + s.dx - hx, r + s.dy - hy)) keep[i] = false;
            }
        }
        enemyMoveDirections.clear();
        for (int i = 0; i < 4; ++i)
            if (keep[i]) enemyMoveDirections.push_back(steps[i].direction);
        // Walled in on every side: it stays where it is.
        if (enemyMoveDirections.empty()) {
            moveDirection = Direction::None;
            return;
        }
        moveDirection = enemyMoveDirections[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(enemyMoveDirections.size())))];
    }
    if (!Move(moveDirection)) moveDirection = Direction::None;
}

void MazeComponent::TrailMovement() {
    const MazeComponent* hero = maze->heroComponent;
    if (!hero) return;
    if (!Whole(column) || !Whole(row)) {
        if (OnHalfGrid(column) && OnHalfGrid(row))
            Move(moveDirection);
        else
            MoveAlignPosition(moveDirection);
        return;
    }
    FollowRoute(Trunc(column), Trunc(row), Trunc(hero->column), Trunc(hero->row), false, hero->column, hero->row);
}

void MazeComponent::SpawnEveryHeroAndTrail() {
    const std::vector<MazeComponent*> list = maze->entities;
    for (MazeComponent* e : list)
        if (e && (e->type == Type::Hero || e->type == Type::Trail)) e->Spawn();
}

void MazeComponent::HeroContacts() {
    // Runs backwards so that erasing an entry does not skip another. Contacts out of reach send
    // "Out" once and are forgotten; a piece that no longer exists is dropped without a hook.
    for (size_t i = activeCollisions.size(); i-- > 0;) {
        MazeComponent* e = activeCollisions[i].get();
        if (e && std::fabs(e->column - column) <= 0.75f && std::fabs(e->row - row) <= 0.75f) continue;
        if (e) {
            const Node* target = HookNode(*e);
            ForEachHook<Actions::MazeOnCollisionAction>(*this, [target](Actions::MazeOnCollisionAction& hook) {
                if (hook.isActive && hook.targetNode.get() == target) hook.InvokeRelations("Out");
            });
        }
        activeCollisions.erase(activeCollisions.begin() + static_cast<std::ptrdiff_t>(i));
    }
    const std::vector<MazeComponent*> list = maze->entities;
    for (MazeComponent* e : list) {
        if (!e || e == this || !e->map || !e->mazeCollisionEnabled) continue;
        // A blocking enemy stops the hero a full cell away, so a reach of 0.75 would miss one met
        // head-on.
        const float reach = e->type == Type::Enemy ? 1.25f : 0.75f;
        if (std::fabs(e->column - column) > reach || std::fabs(e->row - row) > reach) continue;
        if (std::any_of(activeCollisions.begin(), activeCollisions.end(), [e](const engine::Handle<MazeComponent>& h) { return h.get() == e; }))
            continue;
        if (e->type == Type::Enemy) {
            SpawnEveryHeroAndTrail();
            return;
        }
        if (e->type == Type::Solve) {
            const MazeComponent* solved = &e->Source();
            ForEachHook<Actions::MazeOnSolveAction>(*this, [solved](Actions::MazeOnSolveAction& hook) {
                const Node* target = hook.targetNode.get();
                if (target && target->mazeComponent == solved) hook.InvokeRelations("In");
            });
        }
        // Remembered while in reach, so "In" is sent once per contact and not in each frame.
        activeCollisions.emplace_back(e);
        const Node* target = HookNode(*e);
        ForEachHook<Actions::MazeOnCollisionAction>(*this, [target](Actions::MazeOnCollisionAction& hook) {
            if (hook.isActive && hook.targetNode.get() == target) hook.InvokeRelations("In");
        });
    }
    if (winPoints)
        for (const Point& p : *winPoints)
            if (std::fabs(p.x - column) <= 0.75f && std::fabs(p.y - row) <= 0.75f) {
                // Returns at once, so a second win point in reach does not report the win again.
                maze->Win();
                return;
            }
}

// A trail caught by an enemy costs the same as a caught hero: heroes and trails start again,
// enemies stay where they are.
void MazeComponent::TrailContacts() {
    for (const MazeComponent* e : maze->entities) {
        if (!e || e == this || !e->map || !e->mazeCollisionEnabled || e->type != Type::Enemy) continue;
        if (std::fabs(e->column - column) <= 1.25f && std::fabs(e->row - row) <= 1.25f) {
            SpawnEveryHeroAndTrail();
            return;
        }
    }
}

}  // namespace ViziVuzuza::Components
