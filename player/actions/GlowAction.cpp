/*
 * Drives four shader values of a glow mesh from one tween that runs from 0 to 1. Start fires the
 * relations and calls Play, which builds the tween; when it ends, the action either completes or,
 * when looping, plays again, directly or after a delay. The member "tween" holds whichever of the
 * two is current, so pausing, stopping and destruction reach both in the same way.
 */
#include "player/actions/GlowAction.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/ShaderProperty.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/actions/EaseTable.h"
#include "player/components/GlowMeshComponent.h"

namespace ViziVuzuza::Actions {

namespace {

constexpr float kMinPower = 0.0001f;
constexpr float kMaxPower = 1000.0f;

engine::Vector2 ReadPair(const Hashtable& data, std::string_view key, DataVector2 fallback) {
    const DataVector2 v = HashtableExtensions::Get<DataVector2>(data, key, fallback);
    return {v.x, v.y};
}

// Blends from x to y: ends (2, 6) give 3 at 0.25, and 6 at 1.1, where an unclamped blend would
// give 6.4.
float Lerp(const engine::Vector2& ends, float f) { return ends.x + (ends.y - ends.x) * std::clamp(f, 0.0f, 1.0f); }

}  // namespace

// The update callback holds the mesh and its own copy of the settings, not this action, so a tween
// left running would go on changing the materials.
GlowAction::~GlowAction() {
    if (tween) tween->Stop();
}

void GlowAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    easeType = EaseTable::Read(data, id);
    size = ReadPair(data, "size", {0, 0});
    opacity = ReadPair(data, "opacity", {1, 1});
    center = ReadPair(data, "center", {0, 0});
    power = ReadPair(data, "power", {0, 0});
    // A record without "power" reads as (0, 0) and so ends up as 0.0001 at both ends.
    power = {std::clamp(power.x, kMinPower, kMaxPower), std::clamp(power.y, kMinPower, kMaxPower)};
    interval = HashtableExtensions::GetFloat(data, "interval", 0.0f);
    loop = HashtableExtensions::GetBool(data, "loop", false);
    pingPong = HashtableExtensions::GetBool(data, "ping_pong", false);
}

void GlowAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    // Copies only the settings part; the tween stays with the original, so stopping one action
    // does not stop the other's glow.
    if (const auto* other = dynamic_cast<const GlowAction*>(&action)) static_cast<GlowActionSettings&>(*this) = *other;
}

Components::GlowMeshComponent* GlowAction::Glow() const {
    const Node* node = targetNode.get();
    return node ? dynamic_cast<Components::GlowMeshComponent*>(node->meshComponent) : nullptr;
}

void GlowAction::Start() {
    Scope scope;
    InvokeRelations("Start");
    // A relation fired above may have destroyed this action.
    if (!destroyed()) Play();
}

void GlowAction::Play() {
    Components::GlowMeshComponent* glow = Glow();
    if (!glow) return;
    if (std::shared_ptr<Tween::Base> previous = std::move(tween)) {
        // Read before Stop, which may change these flags. The move has already emptied the member.
        const bool running = !previous->stop && !previous->paused;
        previous->Stop();
        if (running) glow->Hide();
    }
    glow->MaterialsClone();  // the glow is drawn on the mesh's own copies, made here once

    static const int sizeId = engine::PropertyToID("_Size");
    static const int centerId = engine::PropertyToID("_Center");
    static const int powId = engine::PropertyToID("_Pow");
    static const int opacityId = engine::PropertyToID("_Opacity");
    const engine::Handle<Components::GlowMeshComponent> mesh(glow);
    // A copy of the values for this run: changing the action's settings later affects the next
    // run, not this one.
    const GlowActionSettings ends = *this;
    const ActionHandle self = handle();
    auto run = Tween::Value(time)->From(0)->To(1)->Ease(easeType)->SetPingPong(pingPong);
    run->OnUpdate([mesh, ends](float f) {
        Components::GlowMeshComponent* g = mesh.get();
        if (!g) return;
        for (const std::unique_ptr<engine::Material>& material : g->materialsClone) {
            if (!material) continue;
            material->SetFloat(opacityId, Lerp(ends.opacity, f));
            material->SetFloat(centerId, Lerp(ends.center, f));
            material->SetFloat(sizeId, Lerp(ends.size, f));
            material->SetFloat(powId, Lerp(ends.power, f));
        }
    });
    run->OnComplete([self] {
        auto* action = static_cast<GlowAction*>(self.get());
        if (!action) return;
        // Dropped first, so that a following Play finds no earlier tween to stop and hide.
        action->tween = nullptr;
        if (!action->loop) {
            action->Complete();
        } else if (action->interval > 0.0f) {
            // The delay takes the glow's place in "tween". With "time" 2, "interval" 3 and no
            // ping-pong, runs begin at 0, 5 and 10 seconds.
            auto wait = Tween::Delay(action->interval, [self] {
                if (auto* a = static_cast<GlowAction*>(self.get())) a->Play();
            });
            wait->Target(Tween::TargetRef::Opaque(action));
            if (action->scene) wait->Tags({action->scene->tweenSceneTag});
            if (action->scene && action->scene->IsPaused()) wait->Pause();
            action->tween = wait;
            wait->Start();
        } else if (action->time > 0.0f) {
            action->Play();
        }
        // A looping glow of no length and no pause would restart inside its own start for ever: it
        // stays at its end values instead.
    });
    run->Target(Tween::TargetRef(targetNode.get()));
    if (scene) run->Tags({scene->tweenSceneTag});
    if (scene && scene->IsPaused()) run->Pause();
    // Stored before Start, because a run of no length can end inside it; storing afterwards would
    // overwrite what the completion callback left in the member.
    tween = run;
    run->Start();
}

void GlowAction::StopPlaying() {
    BaseAction::StopPlaying();
    if (Components::GlowMeshComponent* glow = Glow()) glow->Hide();
    if (std::shared_ptr<Tween::Base> running = std::move(tween)) running->Stop();
}

void GlowAction::Pause() {
    BaseAction::Pause();
    if (tween) tween->Pause();
}

void GlowAction::Unpause() {
    BaseAction::Unpause();
    if (tween) tween->Unpause();
}

}  // namespace ViziVuzuza::Actions
