// A page of 5,000 running transform actions stepped frame by frame, beside the same count of raw
// move tweens doing the same work, in one run:
//   TransformActionsFrame  one frame step of the tween registry with 5,000 looping position
//                          transforms running, each on its own node of a shown page (as a book
//                          declares them: record, factory, the page's action tag)
//   RawMoveTweensFrame     peer: one frame step with 5,000 looping Tween::Move tweens of the same
//                          duration, ease and goal on 5,000 plain nodes, started by hand
// Goal: the transforms' frame at most 1.3x the raw tweens' frame.

#include <benchmark/benchmark.h>

#include <cstdio>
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
#include "player/render/MaterialPool.h"
#include "player/render/RenderOrderManager.h"

namespace {

constexpr int kCount = 5000;
constexpr float kFrame = 1.0f / 60.0f;

Value Table(std::initializer_list<std::pair<Value, Value>> entries) {
    auto table = std::make_shared<Hashtable>();
    for (const auto& [k, v] : entries) table->Set(k, v);
    return Value(table);
}

// One page: kCount plain nodes, and (when `withActions`) one auto-started looping transform per
// node moving it one unit along x in 2 s.
TablePtr PageBook(bool withActions) {
    auto nodes = std::make_shared<ArrayList>();
    auto actions = std::make_shared<ArrayList>();
    for (int i = 0; i < kCount; ++i) {
        const int node = 1000 + i;
        nodes->Add(Table({{"id", node}, {"position", Value(DataVector3{static_cast<float>(i % 100), static_cast<float>(i / 100), 0})}}));
        if (!withActions) continue;
        auto objects = std::make_shared<ArrayList>();
        objects->Add(Value(node));
        actions->Add(Table({{"type", "Transform"}, {"id", 10000 + i}, {"autostart", true}, {"transform_type", "position"},
                            {"is_offset", true}, {"loop", true}, {"time", Value(2.0f)},
                            {"target_vector", Value(DataVector3{1, 0, 0})}, {"objects", Value(objects)}}));
    }
    Value page = Table({{"id", 100}, {"type", "scene2d"}, {"nodes", Value(nodes)}, {"actions", Value(actions)}});
    auto scenes = std::make_shared<ArrayList>();
    scenes->Add(page);
    return Table({{"uuid", "bench"}, {"scenes", Value(scenes)}}).AsTable();
}

ViziVuzuza::Scene* OpenPage(bool withActions) {
    engine::Engine::Instance().Reset();
    Tween::Clear();
    engine::Log::SetMinimumLevel(engine::Log::Level::Exception);
    engine::Entity* entity = engine::Entity::Create("Player");
    entity->AddBehaviour<ViziVuzuza::RenderOrderManager>();
    entity->AddBehaviour<ViziVuzuza::MaterialPool>();
    auto* player = entity->AddBehaviour<ViziVuzuza::Player>();
    player->Initialize();
    if (player->OpenRecord(PageBook(withActions))) return nullptr;
    ViziVuzuza::Scene* page = player->project->references.GetScene(100);
    page->PreparePlaying();
    page->entity()->SetActive(true);
    page->AwakeActions();
    page->StartPlaying();
    return page;
}

int Running() {
    int count = 0, running = 0;
    const auto& slots = Tween::GetTweens(count);
    for (int i = 0; i < count; ++i)
        if (slots[static_cast<size_t>(i)]) ++running;
    return running;
}

void Steps(benchmark::State& state) {
    for (int i = 0; i < 10; ++i) Tween::Step(kFrame, kFrame);  // past the real starts
    state.counters["tweens"] = Running();
    for (auto _ : state) Tween::Step(kFrame, kFrame);
    engine::Engine::Instance().Reset();
    Tween::Clear();
}

void TransformActionsFrame(benchmark::State& state) {
    if (!OpenPage(true)) {
        state.SkipWithError("the page did not open");
        return;
    }
    Steps(state);
}

void RawMoveTweensFrame(benchmark::State& state) {
    ViziVuzuza::Scene* page = OpenPage(false);
    if (!page) {
        state.SkipWithError("the page did not open");
        return;
    }
    for (ViziVuzuza::BaseBehaviour* child : page->children) {
        const engine::Vector3 p = child->transform().localPosition();
        Tween::Move(Tween::TargetRef(child), 2.0f)
            ->To(p + engine::Vector3(1, 0, 0))
            ->Ease(Tween::EaseType::linear)
            ->Loop()
            ->Start();
    }
    Steps(state);
}

}  // namespace

BENCHMARK(TransformActionsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawMoveTweensFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("5,000 transform actions / 5,000 raw move tweens, one frame", "TransformActionsFrame",
                       "RawMoveTweensFrame", "peer, goal at most 1.3x");
    });
}
