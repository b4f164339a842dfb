// An overlay page with a sliding drawer, a side panel and a toggle of three pictures linked to it,
// and 200 plain pictures, stepped frame by frame in one run:
//   PanelSlidingFrame  one engine frame while the drawer is being pulled: each frame the drawer
//                      moves and its linked panels follow (SetProgress, UpdateLinkedPanels)
//   StillFrame         peer: one engine frame of the same page with nothing moving
// Goal: the sliding frame at most 1.2x the still frame (the follow-up is a handful of transforms).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/support/RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "foundation/tween/Tween.h"
#include "player/Node.h"
#include "player/Player.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/hud/PanelMovement.h"
#include "player/render/MaterialPool.h"
#include "player/render/RenderOrderManager.h"

namespace {

// Builds a small project record in memory, opens it in a real player and times engine frames on
// the resulting overlay. The first helpers wrap plain data into the record's tables and lists,
// OverlayBook assembles them, and OpenOverlay brings the scene to a playing state. Both benchmarks
// start from that same state, so they differ only in the two drawer calls made before each step.
// The engine and the tweens are shared global state, which is why they are reset before the
// overlay is built and again after the timing.
constexpr int kPictures = 200;
constexpr float kFrame = 1.0f / 60.0f;

Value Table(std::initializer_list<std::pair<Value, Value>> entries) {
    auto table = std::make_shared<Hashtable>();
    for (const auto& [k, v] : entries) table->Set(k, v);
    return Value(table);
}

Value List(std::initializer_list<Value> items) { return Value(std::make_shared<ArrayList>(items)); }

// A rectangle centred on the origin: Quad(4, 4) has its corners at -2 and 2. Vertices, texture
// coordinates and indices share one corner order, so a change to one needs the others changed too.
Value Quad(float w, float h) {
    const float x = w / 2, y = h / 2;
    return Table({{"vertices", Value(std::make_shared<Vector3Array>(std::initializer_list<DataVector3>{{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}}))},
                  {"uv0", Value(std::make_shared<Vector2Array>(std::initializer_list<DataVector2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}))},
                  {"indices", List({Value(std::make_shared<IntArray>(std::initializer_list<int32_t>{0, 1, 2, 0, 2, 3}))})},
                  {"materials", List({Table({{"key", "pic"}})})}});
}

Value Node(int id, Value components, DataVector3 position) {
    return Table({{"id", id}, {"position", Value(position)}, {"components", components}});
}

Value Button(const char* type, std::initializer_list<std::pair<Value, Value>> more) {
    Value b = Table({{"ui_type", type}, {"normal", Quad(4, 4)}, {"active", Quad(4, 4)}});
    // Set after the common entries, on the table that b already holds.
    for (const auto& [k, v] : more) b.AsTable()->Set(k, v);
    return b;
}

// Ids tie the record together: the drawer, node 2, names panels 3 and 4 as linked, and the code
// below looks up scene 900 and node 2 by number.
TablePtr OverlayBook() {
    auto nodes = std::make_shared<ArrayList>();
    nodes->Add(Node(1, Table({{"camera", Table({})}}), {0, 0, -10}));
    nodes->Add(Node(2, Table({{"button", Button("PANEL", {{"movement", Value(DataVector2{0, 8})},
                                                          {"linked_panels", Value(std::make_shared<IntArray>(std::initializer_list<int32_t>{3, 4}))}})}}),
                    {0, -10, 0}));
    nodes->Add(Node(3, Table({{"button", Button("PANEL", {{"movement", Value(DataVector2{4, 0})}})}}), {-20, 0, 0}));
    Value toggle = Node(4, Table({{"button", Button("TOGGLE_PANEL", {{"fade_type", 1}})}}), {15, 0, 0});
    // The toggle's three pictures are its child nodes, so their positions are offsets around it.
    toggle.AsTable()->Set("nodes", List({Node(41, Table({{"mesh", Quad(2, 2)}}), {3, 0, 0}), Node(42, Table({{"mesh", Quad(2, 2)}}), {-3, 0, 0}),
                                         Node(43, Table({{"mesh", Quad(2, 2)}}), {0, 3, 0})}));
    nodes->Add(toggle);
    // Integer division lays the pictures out in ten rows of twenty: i = 37 lands at x = 7, y = -4.
    // Ids run from 1000 to 1199, clear of the panels' ids.
    for (int i = 0; i < kPictures; ++i)
        nodes->Add(Node(1000 + i, Table({{"mesh", Quad(1, 1)}}), {static_cast<float>(i % 20 - 10), static_cast<float>(i / 20 - 5), 1}));
    auto scenes = std::make_shared<ArrayList>();
    scenes->Add(Table({{"id", 100}, {"type", "scene2d"}}));
    scenes->Add(Table({{"id", 900}, {"type", "hud"}, {"nodes", Value(nodes)}}));
    return Table({{"uuid", "bench"}, {"scenes", Value(scenes)}}).AsTable();
}

// Returns null when the record does not open, and callers must check for that. It clears the
// engine first, so a pointer from an earlier call must not be used after a new one.
ViziVuzuza::Scene* OpenOverlay() {
    engine::Engine::Instance().Reset();
    Tween::Clear();
    engine::Log::SetMinimumLevel(engine::Log::Level::Exception);
    engine::Entity* entity = engine::Entity::Create("Player");
    entity->AddBehaviour<ViziVuzuza::RenderOrderManager>();
    entity->AddBehaviour<ViziVuzuza::MaterialPool>();
    auto* player = entity->AddBehaviour<ViziVuzuza::Player>();
    player->Initialize();
    // A result that tests true means failure here.
    if (player->OpenRecord(OverlayBook())) return nullptr;
    ViziVuzuza::Scene* hud = player->project->references.GetScene(900);
    // The scene is prepared before its entity is activated, and its actions are woken before play
    // starts; keep this order.
    hud->PreparePlaying();
    hud->entity()->SetActive(true);
    hud->AwakeActions();
    hud->StartPlaying();
    // Ten untimed frames let start-up work settle, so that it does not count towards the first
    // measured frames.
    for (int i = 0; i < 10; ++i) engine::Engine::Instance().Step(kFrame);
    return hud;
}

// Gives null when node 2 or its panel behaviour is absent, which the caller reports as an error.
ViziVuzuza::PanelMovement* Drawer(ViziVuzuza::Scene* hud) {
    ViziVuzuza::Node* node = hud->project->references.GetNode(2);
    return node ? node->entity()->GetBehaviour<ViziVuzuza::PanelMovement>() : nullptr;
}

void PanelSlidingFrame(benchmark::State& state) {
    ViziVuzuza::Scene* hud = OpenOverlay();
    ViziVuzuza::PanelMovement* drawer = hud ? Drawer(hud) : nullptr;
    if (!drawer) {
        state.SkipWithError("the overlay did not open");
        return;
    }
    int frame = 0;
    // The drawer moves first, the linked panels follow, and the step comes last, so the frame
    // being timed already sees both changes.
    for (auto _ : state) {
        // Pulled up and let down again over two seconds, as a finger would.
        const float way = 0.5f + 0.5f * std::sin(static_cast<float>(frame++) * kFrame * 3.14159f);
        drawer->SetProgress(way);
        drawer->UpdateLinkedPanels();
        engine::Engine::Instance().Step(kFrame);
    }
    engine::Engine::Instance().Reset();
    Tween::Clear();
}

// Opens the overlay in the same way but leaves the drawer alone, so the ratio shows what the
// movement adds to a frame.
void StillFrame(benchmark::State& state) {
    if (!OpenOverlay()) {
        state.SkipWithError("the overlay did not open");
        return;
    }
    for (auto _ : state) engine::Engine::Instance().Step(kFrame);
    engine::Engine::Instance().Reset();
    Tween::Clear();
}

}  // namespace

BENCHMARK(PanelSlidingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(StillFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        // The sliding frame is named first and the still frame second, in the order of the label;
        // both names must match the registrations above.
        reporter.Ratio("overlay frame, drawer sliding / still", "PanelSlidingFrame", "StillFrame", "peer, goal at most 1.2x");
    });
}
