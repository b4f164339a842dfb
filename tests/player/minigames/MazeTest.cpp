#include <cmath>
#include <string>
#include <vector>

#include "player/actions/MazeOnCollisionAction.h"
#include "player/minigames/Maze.h"
#include "player/minigames/MazeComponent.h"
#include "player/minigames/MazePopup.h"
#include "engine/core/Time.h"
#include "tests/player/minigames/GameTestSupport.h"

namespace {

using namespace game_test;
using ViziVuzuza::Components::MazeComponent;
using ViziVuzuza::Popups::MazePopup;
using ViziVuzuza::Popups::Maze::Maze;
using Direction = MazeComponent::Direction;

// Cell numbers of a board drawn row by row from the top: '.' open, '#' wall, 'S' hero start,
// 'E' the exit; every other letter is open too and names itself in `Cells`.
struct Board {
    std::vector<std::string> rows;  // top row first
    int Columns() const { return static_cast<int>(rows[0].size()); }
    int Rows() const { return static_cast<int>(rows.size()); }
    // The cells holding any of the letters.
    Value Cells(const std::string& letters) const {
        auto list = std::make_shared<IntArray>();
        for (int r = 0; r < Rows(); ++r)
            for (int c = 0; c < Columns(); ++c) {
                const char ch = rows[static_cast<size_t>(Rows() - 1 - r)][static_cast<size_t>(c)];
                if (letters.find(ch) != std::string::npos) list->push_back(c + r * Columns());
            }
        return Value(list);
    }
    Value Way() const { return Cells(".SEXYZABCDP"); }
};

Value Entity(int id, const char* type, DataVector3 position = {0, 0, 0}, bool trigger = false) {
    Value maze = T({{"type", type}});
    if (trigger) maze.AsTable()->Set("is_trigger", true);
    return NodeRec(id, T({{"maze_component", maze}}), position);
}

// A map table: "way", "in", "out" from the board, then entries by record id.
Value Map(const Board& b, std::initializer_list<std::pair<int, Value>> byId = {}) {
    auto table = std::make_shared<Hashtable>();
    table->Set("way", b.Way());
    table->Set("in", b.Cells("S"));
    table->Set("out", b.Cells("E"));
    for (const auto& [id, cells] : byId) table->Set(Value(id), cells);
    return Value(table);
}

class MazeGame : public GameFixture {
protected:
    Value MazeScene(const Board& b, Value map, std::initializer_list<Value> nodes, std::initializer_list<std::pair<Value, Value>> more = {}) {
        Value scene = PopupScene(200, "maze", {{"columns", b.Columns()}, {"rows", b.Rows()}, {"map", map}}, nodes);
        for (const auto& [k, v] : more) scene.AsTable()->Set(k, v);
        return scene;
    }
    Maze* BoardOf(Scene* popup) { return static_cast<MazePopup*>(popup->popup)->board(); }
    MazeComponent* E(int id) {
        ViziVuzuza::Node* n = N(id);
        return n ? n->mazeComponent : nullptr;
    }
    // Steers the hero towards a cell as a finger held there would, for a while.
    void HoldFinger(MazeComponent* hero, int column, int row, float seconds) {
        hero->MoveHeroTo(column, row, true);
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            hero->MoveHeroTo(column, row, false);
            Frame();
        }
    }
    // A finger pressed on the screen over a point of the maze and held there for a while; lifted
    // at the end unless `keepDown`.
    void TouchCell(Scene* popup, float column, float row, float seconds, bool keepDown = false) {
        const engine::Vector3 world = BoardOf(popup)->MazeToWorldPosition(column, row);
        const engine::Vector3 screen = popup->sceneCamera->renderCamera->WorldToScreenPoint(world);
        held_ = {screen.x, screen.y};
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, held_);
        Frame();
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            engine::Input::InjectTouch(0, engine::TouchPhase::Stationary, held_);
            Frame();
        }
        if (!keepDown) Lift();
    }
    void Hold(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            engine::Input::InjectTouch(0, engine::TouchPhase::Stationary, held_);
            Frame();
        }
    }
    void Lift() {
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, held_);
        Frame();
    }
    engine::Vector2 held_;
};

const Board kRing{{
    "....E",
    ".###.",
    "S....",
}};

TEST_F(MazeGame, CellsAndPointsGoToTheEntitiesTheMapNames) {
    const Board b{{
        "..E",
        "X#Y",
        "S..",
    }};
    Scene* popup = OpenPopup(MazeScene(b, Map(b, {{202, b.Cells("XY")}, {201, b.Cells("Y")}, {203, b.Cells("X")}, {204, Value(3)}}),
                                       {Entity(201, "hero"), Entity(202, "enemy"), Entity(203, "trail"), Entity(204, "collision")}));
    ASSERT_TRUE(popup && BoardOf(popup));
    Maze* maze = BoardOf(popup);
    EXPECT_EQ(maze->heroComponent, E(201));
    EXPECT_EQ(maze->entities.size(), 4u);
    MazeComponent* hero = E(201);
    EXPECT_TRUE(hero->IsCellEmpty(0, 0));
    EXPECT_FALSE(hero->IsCellEmpty(1, 1)) << "a wall";
    EXPECT_FALSE(hero->IsCellEmpty(-1, 0));
    EXPECT_FALSE(hero->IsCellEmpty(3, 0)) << "outside the board";
    EXPECT_EQ(hero->column, 0.0f) << "placed on its \"in\" point";
    ASSERT_TRUE(hero->winPoints);
    EXPECT_EQ(hero->winPoints->at(0), engine::Vector2(2, 2));
    // The enemy walks its own entry and starts on one of its points; a hero named by id is passed over.
    MazeComponent* enemy = E(202);
    EXPECT_TRUE(enemy->IsCellEmpty(0, 1));
    EXPECT_FALSE(enemy->IsCellEmpty(0, 0));
    EXPECT_TRUE(enemy->row == 1.0f && (enemy->column == 0.0f || enemy->column == 2.0f));
    // The trail walks the way but starts on its own point.
    MazeComponent* trail = E(203);
    EXPECT_TRUE(trail->IsCellEmpty(0, 0));
    EXPECT_EQ(trail->column, 0.0f);
    EXPECT_EQ(trail->row, 1.0f);
    // A value that is not a typed integer array is not applied.
    EXPECT_FALSE(E(204)->map);
}

TEST_F(MazeGame, RefusedBoardsAndSkippedCellsSayWhatIsWrong) {
    struct Case {
        const char* name;
        std::pair<Value, Value> change;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"no columns", {"columns", 0}, "\"columns\" and \"rows\" must be at least 1"},
        {"negative rows", {"rows", -3}, "\"columns\" and \"rows\" must be at least 1"},
        {"no map", {"map", Value()}, "\"map\" is missing or not a table"},
        {"a map that is a list", {"map", L({Value(1)})}, "\"map\" is missing or not a table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Value scene = MazeScene(kRing, Map(kRing), {Entity(201, "hero")});
        scene.AsTable()->Set(c.change.first, c.change.second);
        Scene* popup = OpenPopup(scene);
        ASSERT_TRUE(popup && BoardOf(popup));
        EXPECT_FALSE(BoardOf(popup)->entity()->activeSelf());
        EXPECT_TRUE(log.Contains(std::string("Popup scene 200 (\"maze\"): ") + c.says));
        Frame();
        EXPECT_FALSE(E(201)->map);
    }
    // Cells outside the grid are skipped; the rest of the entry counts.
    Fresh();
    auto way = std::make_shared<IntArray>(*kRing.Way().AsInts());
    way->push_back(15);
    way->push_back(-1);
    Value map = Map(kRing);
    map.AsTable()->Set("way", Value(way));
    Scene* popup = OpenPopup(MazeScene(kRing, map, {Entity(201, "hero")}));
    EXPECT_TRUE(log.Contains("\"map\" entry \"way\" lists 2 cell(s) outside the 5 x 3 grid; they are skipped"));
    EXPECT_TRUE(BoardOf(popup)->entity()->activeSelf());
    EXPECT_TRUE(E(201)->IsCellEmpty(4, 2));
}

TEST_F(MazeGame, BoardCoordinatesPutWholeNumbersOnCellCentres) {
    Scene* popup = OpenPopup(MazeScene(kRing, Map(kRing), {Entity(201, "hero")}));
    Maze* maze = BoardOf(popup);
    const float cellW = 1024 * Maze::SCALE / 5, cellH = 768 * Maze::SCALE / 3;
    const engine::Vector3 p = maze->MazeToWorldPosition(0, 0);
    EXPECT_NEAR(p.x, -512 * Maze::SCALE + cellW / 2, 1e-4f);
    EXPECT_NEAR(p.y, -384 * Maze::SCALE + cellH / 2, 1e-4f);
    const engine::Vector3 back = maze->WorldToMazePosition(maze->MazeToWorldPosition(3, 2));
    EXPECT_NEAR(back.x, 3.5f, 1e-4f);
    EXPECT_NEAR(back.y, 2.5f, 1e-4f);
    EXPECT_EQ(E(201)->transform().localPosition(), p) << "the hero's node stands on its spawn cell";
}

TEST_F(MazeGame, AHeroFollowsTheShortestRouteAroundWallsToTheFingerAndWins) {
    Scene* popup = OpenPopup(MazeScene(kRing, Map(kRing), {Entity(201, "hero")}));
    MazeComponent* hero = E(201);
    // 0.9375 cells a second on a board of five columns; the route is six cells long.
    HoldFinger(hero, 2, 0, 2.5f);
    EXPECT_EQ(hero->column, 2.0f);
    EXPECT_EQ(hero->row, 0.0f);
    HoldFinger(hero, 4, 2, 5.0f);
    EXPECT_TRUE(BoardOf(popup)->won);
    EXPECT_EQ(player->GetCurrentPopup(), nullptr) << "without maze hooks the win closes the popup";
}

TEST_F(MazeGame, ScriptedTouchesWalkTheHeroThroughTheMaze) {
    Scene* popup = OpenPopup(MazeScene(kRing, Map(kRing), {Entity(201, "hero")}));
    MazeComponent* hero = E(201);
    TouchCell(popup, 0, 2, 2.5f);
    EXPECT_EQ(hero->column, 0.0f);
    EXPECT_EQ(hero->row, 2.0f);
    // A touch on the wall just below the top corridor's cell steers into the corridor.
    TouchCell(popup, 2.0f, 1.4f, 2.5f);
    EXPECT_EQ(hero->column, 2.0f);
    EXPECT_EQ(hero->row, 2.0f);
    TouchCell(popup, 4, 2, 2.5f);
    EXPECT_TRUE(BoardOf(popup)->won);
}

TEST_F(MazeGame, ATargetNeedingADetourIsWalkedGreedilyAndStopsWhenTheFingerLifts) {
    // No route reaches the far side of the wall: the hero walks towards the finger greedily, stops
    // at the wall, and a lifted finger stops it at the next cell centre.
    const Board b{{"S...#..."}};
    Scene* popup = OpenPopup(MazeScene(b, Map(b), {Entity(201, "hero")}));
    MazeComponent* hero = E(201);
    TouchCell(popup, 7, 0, 5.0f);
    EXPECT_EQ(hero->column, 3.0f) << "stopped at the wall";
    // Back towards the start for a moment, then the finger lifts mid-way between two cells.
    TouchCell(popup, 7, 0, 0.0f);
    hero->SetPosition(1.25f, 0);
    TouchCell(popup, 7, 0, 0.2f);
    Seconds(3);
    EXPECT_EQ(hero->column, 2.0f) << "rests on the next cell centre";
}

TEST_F(MazeGame, EnemiesNeverTurnBackWhileAnotherWayIsOpenAndStayPutWhenWalledIn) {
    // A loop: an enemy on it keeps going round in one direction.
    const Board loop{{
        "XXX",
        "X#X",
        "XXX",
    }};
    ASSERT_TRUE(OpenPopup(MazeScene(loop, Map(loop, {{202, loop.Cells("X")}}), {Entity(202, "enemy")})));
    MazeComponent* enemy = E(202);
    Seconds(0.5f);
    const Direction first = enemy->moveDirection;
    ASSERT_NE(first, Direction::None);
    auto opposite = [](Direction d) {
        switch (d) {
            case Direction::Up: return Direction::Down;
            case Direction::Down: return Direction::Up;
            case Direction::Left: return Direction::Right;
            case Direction::Right: return Direction::Left;
            default: return Direction::None;
        }
    };
    Direction last = first;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        Frame();
        EXPECT_NE(enemy->moveDirection, opposite(last)) << "frame " << frame;
        if (enemy->moveDirection != Direction::None) last = enemy->moveDirection;
    }

    // An enemy on a single cell has nowhere to go and stays where it is.
    Fresh();
    const Board cell{{"#X#"}};
    ASSERT_TRUE(OpenPopup(MazeScene(cell, Map(cell, {{202, cell.Cells("X")}}), {Entity(202, "enemy")})));
    enemy = E(202);
    Seconds(2);
    EXPECT_EQ(enemy->column, 1.0f);
    EXPECT_EQ(enemy->row, 0.0f);
    EXPECT_EQ(enemy->moveDirection, Direction::None);
}

TEST_F(MazeGame, AnEnemyAtACellCentreChoosesAmongTheWaysItMayTake) {
    // A corridor two cells wide: moving up past an opening that was already open beside the cell
    // it left, the enemy goes on straight; at the top it turns the only way left.
    const Board wide{{
        "XX",
        "XX",
        "XX",
    }};
    struct Case {
        const char* name;
        float column, row;
        Direction heading, chosen;
    };
    const std::vector<Case> cases = {
        {"straight on past a side open beside the last cell", 0, 1, Direction::Up, Direction::Up},
        {"at the top: no way back while a side is open", 0, 2, Direction::Up, Direction::Right},
        {"in the corner it turns down, not back", 1, 2, Direction::Right, Direction::Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ASSERT_TRUE(OpenPopup(MazeScene(wide, Map(wide, {{202, wide.Cells("X")}}), {Entity(202, "enemy")})));
        MazeComponent* enemy = E(202);
        enemy->SetPosition(c.column, c.row);
        enemy->moveDirection = c.heading;
        Frame();
        EXPECT_EQ(enemy->moveDirection, c.chosen);
    }
}

TEST_F(MazeGame, AnEnemyTouchingTheHeroSendsItBackToTheStart) {
    const Board b{{"S..X"}};
    Scene* popup = OpenPopup(MazeScene(b, Map(b, {{202, b.Cells("X")}}), {Entity(201, "hero"), Entity(202, "enemy")}));
    MazeComponent* hero = E(201);
    float furthest = 0;
    bool sentBack = false;
    hero->MoveHeroTo(2, 0, true);
    for (int frame = 0; frame < 60 * 3; ++frame) {
        hero->MoveHeroTo(2, 0, false);
        Frame();
        if (hero->column == 0 && furthest > 1) sentBack = true;
        furthest = std::max(furthest, hero->column);
    }
    EXPECT_TRUE(sentBack);
    EXPECT_NEAR(furthest, 1.75f, 0.02f) << "sent back on coming within 1.25 cells of the enemy";
    EXPECT_FALSE(BoardOf(popup)->won);
}

TEST_F(MazeGame, CollisionHooksFireInAndOutOnlyWhileActiveAndSolidEntitiesStopTheHero) {
    const Board b{{"S.X..E"}};
    auto hooks = [](bool started) {
        return L({T({{"type", "MazeOnCollision"}, {"id", 300}, {"object", 203}, {"autostart", started},
                     {"relations", L({Relation(90, "In", "In"), Relation(91, "Out", "In")})}}),
                  T({{"type", "MazeOnComplete"}, {"id", 301}, {"relations", L({Relation(92, "Complete", "In")})}})});
    };
    struct Case {
        const char* name;
        bool trigger, started;
        std::string events;
        float column;  // how far the hero gets
    };
    const std::vector<Case> cases = {
        {"an active hook on a trigger", true, true, "in, out, complete", 4.25f},
        {"an inactive hook on a trigger", true, false, "complete", 4.25f},
        {"a solid entity stops the hero a cell away, out of reach", false, true, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Scene* popup = OpenBook(MazeScene(b, Map(b, {{203, b.Cells("X")}}), {Entity(201, "hero"), Entity(203, "collision", {}, c.trigger)},
                                          {{"actions", hooks(c.started)}}));
        std::string events;
        for (auto [id, word] : {std::pair{90, "in"}, {91, "out"}, {92, "complete"}}) {
            TraceAction* a = AddAction(popup, id, word);
            a->onEntry = [&events, word = std::string(word)](std::string_view) { events += (events.empty() ? "" : ", ") + word; };
        }
        player->ShowPopup(popup);
        HoldFinger(E(201), 5, 0, 7.0f);
        EXPECT_EQ(events, c.events);
        EXPECT_NEAR(E(201)->column, c.column, 0.02f);
        if (!c.events.empty() && c.events.find("complete") != std::string::npos) {
            EXPECT_EQ(player->GetCurrentPopup(), popup) << "a maze-complete hook keeps the popup open";
        }
    }
}

TEST_F(MazeGame, SwitchingCollisionOffLetsTheHeroPassEveryCopyButCopiesReportWithTheirOwnFlag) {
    const Board b{{"S.X.X.E"}};
    Value actions = L({T({{"type", "MazeToggleCollision"}, {"id", 310}, {"object", 203}}),
                       T({{"type", "MazeOnCollision"}, {"id", 300}, {"object", 203}, {"autostart", true},
                          {"relations", L({Relation(90, "In", "In")})}})});
    Scene* popup = OpenBook(MazeScene(b, Map(b, {{203, b.Cells("X")}}), {Entity(201, "hero"), Entity(203, "collision")}, {{"actions", actions}}));
    int contacts = 0;
    AddAction(popup, 90, "in")->onEntry = [&contacts](std::string_view) { ++contacts; };
    player->ShowPopup(popup);
    Maze* maze = BoardOf(popup);
    ASSERT_EQ(maze->entities.size(), 3u) << "the obstacle stands on its first point, a copy on the second";
    // Off: the source and its copy stop blocking.
    popup->project->references.GetAction(310)->InvokeMethod("Stop");
    EXPECT_FALSE(E(203)->mazeCollisionEnabled);
    HoldFinger(E(201), 6, 0, 8.0f);
    EXPECT_TRUE(maze->won);
    // The source no longer collides; the copy kept the flag it was made with and reported.
    EXPECT_EQ(contacts, 1);
}

TEST_F(MazeGame, ATrailFollowsTheHeroAndSolveEntitiesAndTwoCompleteHooksAnswerTheWin) {
    const Board b{{
        "......",
        "S.Z..E",
    }};
    Value actions = L({T({{"type", "MazeOnSolve"}, {"id", 320}, {"object", 204}, {"relations", L({Relation(90, "In", "In")})}}),
                       T({{"type", "MazeOnComplete"}, {"id", 321}, {"relations", L({Relation(91, "Complete", "In")})}}),
                       T({{"type", "MazeOnComplete"}, {"id", 322}, {"relations", L({Relation(91, "Complete", "In")})}}),
                       T({{"type", "MazeToggleCollision"}, {"id", 323}, {"object", 150}, {"relations", L({Relation(92, "Start", "In")})}})});
    Scene* popup = OpenBook(MazeScene(b, Map(b, {{204, b.Cells("Z")}, {205, b.Cells("S")}}),
                                      {Entity(201, "hero"), Entity(204, "solve"), Entity(205, "trail")}, {{"actions", actions}}));
    int solved = 0, completed = 0, toggled = 0;
    AddAction(popup, 90, "solved")->onEntry = [&solved](std::string_view) { ++solved; };
    AddAction(popup, 91, "completed")->onEntry = [&completed](std::string_view) { ++completed; };
    AddAction(popup, 92, "toggled")->onEntry = [&toggled](std::string_view) { ++toggled; };
    player->ShowPopup(popup);
    // A toggle aimed at a node without a maze entity still fires its relations.
    popup->project->references.GetAction(323)->InvokeMethod("Start");
    EXPECT_EQ(toggled, 1);
    MazeComponent* hero = E(201);
    MazeComponent* trail = E(205);
    HoldFinger(hero, 3, 0, 3.0f);
    EXPECT_EQ(solved, 1) << "the hero passed the solve entity, which blocks nobody";
    EXPECT_GE(trail->column, 1.0f) << "the trail walked after the hero";
    EXPECT_LT(trail->column, hero->column);
    HoldFinger(hero, 5, 0, 3.0f);
    EXPECT_TRUE(BoardOf(popup)->won);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(player->GetCurrentPopup(), popup);
    // Shown again: the board is built anew and the game plays again.
    player->HidePopup();
    Settle();
    player->ShowPopup(popup);
    Settle();
    EXPECT_FALSE(BoardOf(popup)->won);
    EXPECT_EQ(hero->column, 0.0f);
}

TEST_F(MazeGame, AFrameOfMoreThanASecondMovesAsIfASecondHadPassed) {
    const Board b{{"S........................E"}};  // 26 columns: 6 x 26 / 32 = 4.875 cells a second
    engine::Time::SetMaximumDeltaTime(10);
    OpenPopup(MazeScene(b, Map(b), {Entity(201, "hero")}));
    MazeComponent* hero = E(201);
    hero->MoveHeroTo(25, 0, true);
    Frame(5.0f);
    EXPECT_NEAR(hero->column, 4.875f, 0.01f);
}

TEST_F(MazeGame, APressOnTheHeroGrowsItAndLiftingShrinksItBack) {
    Scene* popup = OpenPopup(MazeScene(kRing, Map(kRing), {Entity(201, "hero")}));
    MazeComponent* hero = E(201);
    TouchCell(popup, 0, 0, 0.26f, true);
    EXPECT_NEAR(hero->transform().localScale().x, 1.5f, 0.02f);
    Hold(0.12f);
    EXPECT_NEAR(hero->transform().localScale().x, 1.25f, 0.02f);
    Lift();
    Seconds(0.12f);
    EXPECT_NEAR(hero->transform().localScale().x, 1.0f, 0.02f);
    // Lifted before the growth ends: the shrink replaces it and the settling step never comes.
    TouchCell(popup, 0, 0, 0.1f);
    Seconds(0.5f);
    EXPECT_NEAR(hero->transform().localScale().x, 1.0f, 0.02f);
}

}  // namespace
