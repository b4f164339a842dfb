/*
 * Turns a node's record into settings for the engine's particle system and then corrects each
 * newborn particle by hand, because lifetime, rotation and outward push are drawn per particle.
 * CreateRenderer passes the mesh and materials to the system, Configure fills its settings, and
 * Reset supplies a default material where the record had none. From then on FrameStep runs after
 * each frame's update and FixedUpdate adds the drift. Play chooses between continuous emission and
 * a chain of timed bursts, and either way its timers are tweens aimed at the component. Until a
 * particle system exists, the playing and per-frame methods do nothing to particles.
 */
#include "player/components/ParticlesComponent.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <utility>

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/BuiltinTextures.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/Hashtable.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/BookContext.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/render/MaterialPool.h"
#include "player/render/ParticleShaders.h"

namespace ViziVuzuza::Components {

using engine::ParticleGradient;
using engine::ParticleSystem;
using engine::Vector3;

namespace {

constexpr const char* kCompleteTag = "complete";

// NaN is caught first because std::clamp would hand it back unchanged, and it would then end up in
// the gradient keys.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

Vector3 GetVector3(const Hashtable& data, std::string_view key) {
    return HashtableExtensions::Get<DataVector3>(data, key, DataVector3());
}

engine::Vector2 GetVector2(const Hashtable& data, std::string_view key, DataVector2 fallback) {
    return HashtableExtensions::Get<DataVector2>(data, key, fallback);
}

// An unknown or missing name means no sorting, so a misspelt record still loads.
ParticleSystem::SortMode SortModeFrom(const std::string& name) {
    if (name == "distance") return ParticleSystem::SortMode::Distance;
    if (name == "oldest_in_front") return ParticleSystem::SortMode::OldestInFront;
    if (name == "youngest_in_front") return ParticleSystem::SortMode::YoungestInFront;
    return ParticleSystem::SortMode::None;
}

}  // namespace

ParticlesComponent::ParticlesComponent() = default;

// Ends every tween aimed at this component, so that no timer keeps a target that is gone.
ParticlesComponent::~ParticlesComponent() { Tween::Stop(Tween::TargetRef(this)); }

// --- Building -----------------------------------------------------------------------------------

void ParticlesComponent::Initialize(const TablePtr& data) {
    // With no record an empty table stands in, so the lookups below need no null checks;
    // CreateRenderer builds nothing from an empty one.
    const TablePtr record = data ? data : std::make_shared<Hashtable>();
    ParticleShaders::Register();
    // A record holding nothing but "original" marks a run-time copy. Its shaderName and
    // noMaterials are not worked out here, since Initialize(MeshComponent&) takes them from the
    // source emitter.
    const bool copy = record->Count() == 1 && record->Get("original");
    MeshComponent::Initialize(record);
    playing = false;
    if (copy) return;
    shaderName = GetShaderName(*record);
    // Remembered for Reset, which builds the default material only when this is set.
    noMaterials = record->Get("materials") == nullptr;
}

// Builds the name from a base and suffixes, in a fixed order: an additive emitter in a popup gets
// "ParticlesPopupAdditive". The suffixes are also added to a name given by the record, so "Foo" in
// a popup becomes "FooPopup". The soft default is limited to 3D scenes outside augmented reality
// projects.
std::string ParticlesComponent::GetShaderName(const Hashtable& data) {
    const Scene* scene = GetScene();
    const BookContext* context = bookContext();
    const bool soft = context && context->softParticles && scene && scene->type == Scene::Type::Scene3D &&
                      !(node && node->project && node->project->IsAugmentedReality);
    std::string name = HashtableExtensions::GetString(data, "shader", soft ? "SoftParticles" : "Particles");
    if (scene && scene->type == Scene::Type::Popup) name += "Popup";
    if (HashtableExtensions::GetString(data, "blending") == "additive") name += "Additive";
    return name;
}

void ParticlesComponent::CreateMesh(const TablePtr& data) {
    if (data && data->Get("materials")) {
        MeshComponent::CreateMesh(data);
        return;
    }
    // The default particle: a quad a little larger than the unit, white, drawn from both corners
    // of its diagonal.
    const Vector3 v[] = {{-1.28f, -1.28f, 0}, {1.28f, -1.28f, 0}, {1.28f, 1.28f, 0}, {-1.28f, 1.28f, 0}};
    const engine::Vector2 uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const int32_t tris[] = {1, 0, 2, 2, 0, 3};
    mesh = std::make_unique<engine::Mesh>();
    mesh->SetVertices(v);
    mesh->SetUVs(0, uv);
    mesh->SetColor(engine::Color32(255, 255, 255, 255));
    mesh->SetTriangles(std::span<const int32_t>(tris));
    mesh->RecalculateBounds();
}

void ParticlesComponent::CreateRenderer(const TablePtr& data) {
    // Without a record or a mesh particleSystem stays null, which the other methods check for.
    if (!data || data->Empty() || !mesh) return;
    particleSystem = entity()->GetOrAddBehaviour<ParticleSystem>();
    if (mesh->subMeshCount() > 1) {
        const engine::Transform* parent = transform().parent();
        const engine::Transform* grand = parent ? parent->parent() : nullptr;
        engine::Log::Error("Invalid particle " + entity()->name + (parent ? parent->entity()->name : std::string()) + " " +
                           (grand ? grand->entity()->name : std::string()));
        // After the error is logged the emitter carries on with the first submesh alone.
        mesh->SetSubMeshCount(1);
    }
    // The particles take the mesh's shape and colour; its opacity comes through the start colour
    // (ShowParticles), so that it counts once.
    const engine::Color32 opaque(color.r, color.g, color.b, 255);
    if (mesh->vertexCount() > 0) mesh->SetColor(opaque);
    particleSystem->SetParticleMesh(mesh.get());
    if (mesh->vertexCount() > 0) mesh->SetColor(color);
    if (!materials.empty()) particleSystem->SetSharedMaterials(materials);
    particleSystem->SetSortingOrder(rendererSortingOrder);
    Configure(*data);
    ShowParticles();
}

// Fades of 0.2 and 0.3 give opacity 0 at 0, 1 at 0.2, 1 at 0.7 and 0 at 1. With no fades only the
// two opaque keys remain, at 0 and 1. Fades of 0.8 and 0.6 add up to more than 1 and take the
// sampled branch: at t = 4/7 both factors are about 0.71, so opacity peaks near 0.51 and never
// reaches 1.
std::vector<ParticleGradient::AlphaKey> ParticlesComponent::OpacityKeys(float fadeIn, float fadeOut) {
    const float a = Clamp01(fadeIn), b = Clamp01(fadeOut);
    std::vector<ParticleGradient::AlphaKey> keys;
    if (a + b > 1.0f) {
        // The fades overlap: sample their product at eight points.
        for (int i = 0; i <= 7; ++i) {
            const float t = static_cast<float>(i) / 7.0f;
            const float in = a > 0.0f ? Clamp01(t / a) : 1.0f;
            const float out = b > 0.0f ? Clamp01((1.0f - t) / b) : 1.0f;
            keys.push_back({in * out, t});
        }
        return keys;
    }
    if (a != 0.0f) keys.push_back({0.0f, 0.0f});
    keys.push_back({1.0f, a});
    keys.push_back({1.0f, 1.0f - b});
    if (b != 0.0f) keys.push_back({0.0f, 1.0f});
    return keys;
}

std::vector<ParticleGradient::ColorKey> ParticlesComponent::ColorKeys(const ListPtr& lifeColor) {
    auto entry = [&](size_t i) {
        // A null list, a short one and an entry that is not a colour all end up as white.
        const DataColor32* c = lifeColor && i < lifeColor->Count() ? (*lifeColor)[i].TryGet<DataColor32>() : nullptr;
        return c ? engine::Color(engine::Color32(c->r, c->g, c->b, c->a)) : engine::Color::white();
    };
    return {{entry(0), 0.0f}, {entry(1), 1.0f}};
}

void ParticlesComponent::Configure(const Hashtable& data) {
    ParticleSystem::Settings& s = particleSystem->settings;
    prewarm = HashtableExtensions::GetBool(data, "prewarm", false);
    drift = GetVector3(data, "drift") * 0.5f;
    // Lets FixedUpdate leave at once for emitters without drift. The bound is half the record's
    // value, so a drift of 2 means a random pull between -1 and 1.
    hasDrift = drift.x != 0.0f || drift.y != 0.0f || drift.z != 0.0f;

    isPointShape = false;
    const std::string type = HashtableExtensions::GetString(data, "emitter_type");
    if (type == "SphereZone") {
        s.shape = ParticleSystem::Shape::Sphere;
        s.radius = HashtableExtensions::GetFloat(data, "sphere_radius", 0.0f);
        // A shell emitter starts its particles on the sphere's surface.
        s.radiusThickness = HashtableExtensions::GetBool(data, "emit_from_shell", false) ? 0.0f : 1.0f;
        // Zone particles start without a direction or speed of their own; FrameStep gives them
        // their outward push.
        s.randomDirection = 0.0f;
    } else if (type == "CubeZone") {
        s.shape = ParticleSystem::Shape::Box;
        s.boxSize = GetVector3(data, "box_size");
        s.randomDirection = 0.0f;
    } else {
        // Any other type, or none, is a point emitter: zero radius, with particles leaving in
        // random directions.
        s.shape = ParticleSystem::Shape::Sphere;
        s.radius = 0.0f;
        s.randomDirection = 1.0f;
        isPointShape = true;
    }
    impulse = HashtableExtensions::GetFloat(data, "impulse", 0.0f);
    // The impulse must count once. Point emitters get it as start speed, while for zones the speed
    // is 0 and FrameStep adds the impulse to the velocity.
    s.startSpeed = isPointShape ? impulse : 0.0f;

    s.maxParticles = std::max(HashtableExtensions::GetInt(data, "count", 100), 0);
    s.space = ParticleSystem::Space::World;
    s.playOnAwake = false;

    const engine::Vector2 life = GetVector2(data, "life_time", DataVector2(1, 1));
    minLifeTime = life.x;
    maxLifeTime = life.y;
    // A prewarmed emitter starts with an unmarked lifetime. The prewarming flag makes the next
    // FrameStep switch it to the marked one, without which newborn particles would not be
    // recognised.
    s.startLifetime = prewarm ? maxLifeTime : MarkedLifetime();
    prewarming = prewarm;

    shots = HashtableExtensions::GetBool(data, "shots", false);
    const float rate = HashtableExtensions::GetFloat(data, "rate", 1.0f);
    if (shots) {
        // A rate of 2.5 gives 3 bursts. A rate of 0 gives a count of 0, which ShotStep takes as no
        // limit on the number of bursts.
        shotsCount = static_cast<int32_t>(std::ceil(rate));
        // The next burst comes three quarters of the way from the shortest to the longest
        // lifetime: for lifetimes of 1 to 3 seconds, every 2.5 seconds.
        shotsStep = minLifeTime + (maxLifeTime - minLifeTime) * 0.75f;
        // Must be read before the doubling below: a count of 100 means bursts of 100 with room for
        // 200.
        shotsParticles = s.maxParticles;
        // Room for one burst still alive while the next one comes.
        s.maxParticles *= 2;
        s.looping = false;
        // The system emits nothing by itself in this mode; particles come from the Emit call in
        // ShotStep.
        s.emitting = false;
        s.bursts.clear();
        prewarm = false;
    } else {
        s.rateOverTime = rate;
        // The burst at time 0 spares the viewer an empty start: a rate of 2.7 puts out 2 particles
        // at once. A negative rate counts as 0 here.
        s.bursts = {{0.0f, static_cast<int>(std::floor(std::max(rate, 0.0f)))}};
        s.looping = true;
        s.emitting = true;
    }

    const engine::Vector2 rotation = GetVector2(data, "rotation", DataVector2(1, 1));
    minRotation = rotation.x;
    maxRotation = rotation.y;
    // Only a middle value in radians; FrameStep replaces it with a random angle from the range for
    // each new particle.
    s.startRotation = (minRotation + maxRotation) * 0.5f * engine::Mathf::Deg2Rad;
    const engine::Vector2 spin = GetVector2(data, "life_rotation", DataVector2(0, 0));
    // The pair is put in order, so a record may give the two spins either way round.
    s.spinMin = std::min(spin.x, spin.y) * engine::Mathf::Deg2Rad;
    s.spinMax = std::max(spin.x, spin.y) * engine::Mathf::Deg2Rad;
    s.spinAxis = Vector3(0, 0, 1);

    const engine::Vector2 opacity = GetVector2(data, "life_opacity", DataVector2(0, 0));
    s.colorOverLife = true;
    s.color.SetKeys(ColorKeys(HashtableExtensions::GetList(data, "life_color")), OpacityKeys(opacity.x, opacity.y));

    s.velocityOverLife = GetVector3(data, "velocity");
    s.forceOverLife = GetVector3(data, "acceleration");
    const engine::Vector2 size = GetVector2(data, "life_size", DataVector2(1, 1));
    // The sign of a size is dropped, so -2 works as 2.
    s.sizeAtBirth = std::fabs(size.x);
    s.sizeAtDeath = std::fabs(size.y);
    s.startSize = 1.0f;

    // Our own additions: a picture sheet of frames played over life, and the draw order within
    // the emitter.
    const engine::Vector2 sheet = GetVector2(data, "texture_sheet", DataVector2(1, 1));
    // Fractions are cut off and the result is kept within 1 to 64: 4.9 becomes 4 and 0 becomes 1,
    // so the sheet has at least one tile.
    s.tilesX = std::clamp(static_cast<int>(sheet.x), 1, 64);
    s.tilesY = std::clamp(static_cast<int>(sheet.y), 1, 64);
    s.cycles = HashtableExtensions::GetFloat(data, "texture_sheet_cycles", 1.0f);
    s.sortMode = SortModeFrom(HashtableExtensions::GetString(data, "sort_mode", "none"));
}

// Takes over a finished emitter without reading a record again. The settings are copied as
// Configure left them, with the doubled particle limit of shots mode already in them, so Configure
// must not run on top.
void ParticlesComponent::Initialize(MeshComponent& m) {
    auto* source = dynamic_cast<ParticlesComponent*>(&m);
    if (!source) return;
    noMaterials = source->noMaterials;
    initialOpacity = defaultOpacity = source->initialOpacity;
    color = source->color;
    sortingOrder = source->sortingOrder;
    renderOrder = source->renderOrder;
    shaderName = source->shaderName;
    if (!source->particleSystem || !source->mesh) return;
    // These are plain pointers. If the source used its default material, Reset replaces the list
    // with a material this component owns.
    materials = source->materials;
    // The particle system is given a bare mesh pointer, so the copy needs a mesh of its own that
    // lives as long as it does.
    auto built = std::make_unique<engine::Mesh>(*source->mesh);
    mesh = std::move(built);
    particleSystem = entity()->GetOrAddBehaviour<ParticleSystem>();
    particleSystem->SetParticleMesh(mesh.get());
    if (!materials.empty()) particleSystem->SetSharedMaterials(materials);
    particleSystem->settings = source->particleSystem->settings;
    static_cast<ParticlesRecordSettings&>(*this) = *source;
    SetRendererSortingOrder(sortingOrder);
}

void ParticlesComponent::Reset() {
    MeshComponent::Reset();
    // Built once and then kept, so repeated resets reuse the same default material.
    if (noMaterials && !defaultMaterial_ && particleSystem) {
        // A shader the application does not have (after the pool's log line naming it) falls
        // back to the plain particles, so the emitter still shows.
        engine::Shader* shader = MaterialPool::FindShader(shaderName);
        if (!shader) shader = MaterialPool::FindShader("Particles");
        defaultMaterial_ = std::make_unique<engine::Material>(shader);
        defaultMaterial_->SetMainTexture(engine::BuiltinTextures::Get("Textures/default_particle"));
        materials = {defaultMaterial_.get()};
    }
    if (particleSystem && !materials.empty()) particleSystem->SetSharedMaterials(materials);
    // After a reset UnPause does not restart emission; that takes a new Play.
    playing = false;
}

// --- Playing ------------------------------------------------------------------------------------

void ParticlesComponent::Play(float time, std::function<void()> onComplete) {
    if (!particleSystem) return;
    if (node && !node->Visible()) {
        node->SetVisible(true);
        node->UpdateVisibility();
        node->SetOpacity(1.0f);
    }
    if (shots) {
        // playing stays false in shots mode, so UnPause resumes the burst timers without starting
        // continuous emission.
        ShotStep(shotsCount, time, std::move(onComplete));
        return;
    }
    playing = true;
    PrewarmIfNeeded();
    particleSystem->Play();
    if (time > 0.0f) {
        // A new timed Play replaces the earlier timed stop, which would otherwise cut the new run
        // short.
        Tween::Stop(Tween::TargetRef(this), kCompleteTag);
        const engine::Handle<ParticlesComponent> self(this);
        auto stop = Tween::Delay(time, [self, onComplete = std::move(onComplete)] {
            ParticlesComponent* c = self.get();
            if (!c) return;
            if (c->particleSystem) c->particleSystem->Stop();
            // Cleared before onComplete runs, because the callback may call Play again and that
            // must leave playing set.
            c->playing = false;
            if (onComplete) onComplete();
        });
        stop->RealTime()->Tags({kCompleteTag})->Target(Tween::TargetRef(this));
        stop->Start();
    }
}

// Emits one burst and schedules the next. A remaining or count of 0 on entry means that limit is
// off, and with both off the bursts go on until Stop. With a step of 2.5, a time of 6 and a count
// of 5, bursts come at 0, 2.5 and 5 seconds; remaining falls to 3.5, 1 and -1.5, which ends the
// chain.
void ParticlesComponent::ShotStep(int32_t count, float remaining, std::function<void()> onComplete) {
    if (!particleSystem) return;
    particleSystem->Emit(shotsParticles);
    bool goOn = true;
    if (remaining > 0.0f) {
        remaining -= shotsStep;
        // A time limit that is used up must end the chain here; passed on as 0 or less, it would
        // read as no limit.
        goOn = remaining > 0.0f;
    }
    if (count > 0) {
        --count;
        goOn = goOn && count > 0;
    }
    const engine::Handle<ParticlesComponent> self(this);
    std::shared_ptr<Tween::Base> next;
    if (goOn) {
        next = Tween::Delay(shotsStep, [self, count, remaining, onComplete = std::move(onComplete)]() mutable {
            if (ParticlesComponent* c = self.get()) c->ShotStep(count, remaining, std::move(onComplete));
        });
    } else if (onComplete) {
        // Completion waits one more step after the last burst, giving its particles time to live.
        next = Tween::Delay(shotsStep, [self, onComplete = std::move(onComplete)] {
            if (self.get()) onComplete();
        });
    }
    if (next) next->Target(Tween::TargetRef(this))->Start();
}

void ParticlesComponent::Stop() {
    Tween::Stop(Tween::TargetRef(this));
    if (particleSystem) particleSystem->Stop();
    playing = false;
}

void ParticlesComponent::Pause() { Tween::Pause(Tween::TargetRef(this)); }

void ParticlesComponent::UnPause() {
    Tween::Unpause(Tween::TargetRef(this));
    if (playing && particleSystem && !particleSystem->isEmitting()) particleSystem->Play();
}

// For lifetimes of 2 to 4 seconds, particles are born with 3 and simulated for 4 seconds, so the
// emitter appears already filled. The forced FrameStep then gives each of them its own lifetime
// and rotation.
void ParticlesComponent::PrewarmIfNeeded() {
    if (!prewarm || shots || !particleSystem) return;
    particleSystem->settings.startLifetime = (minLifeTime + maxLifeTime) / 2.0f;
    particleSystem->Play();
    particleSystem->Simulate(maxLifeTime);
    FrameStep(true);
    // Set after the forced pass so that the next FrameStep restores the marked lifetime, even if
    // that pass found the flag already cleared by an earlier Play.
    prewarming = true;
}

// --- Per frame ----------------------------------------------------------------------------------

void ParticlesComponent::LateUpdate() { FrameStep(false); }

void ParticlesComponent::FrameStep(bool forced) {
    if (!particleSystem) return;
    const Scene* scene = GetScene();
    const bool scene3D = scene && scene->type == Scene::Type::Scene3D;
    // A mirrored emitter (turned about y outside 3D pages) turns its particles over too.
    const float offset = scene3D || transform().rotation().y == 0.0f ? 0.0f : 180.0f;
    engine::ParticleData& d = particleSystem->particles();
    // Sits between treated and newborn lifetimes. With a longest lifetime of 3, particles are born
    // with 13 and the limit is 4; once treated they hold at most 3, so they are not treated again.
    const float marked = maxLifeTime + 1.0f;
    const Vector3 origin = transform().position();
    const bool push = !isPointShape && impulse != 0.0f;
    for (int i = 0; i < d.count; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (!forced && !(d.life[k] > marked)) continue;
        d.life[k] = d.startLife[k] = engine::Random::Range(minLifeTime, maxLifeTime);
        d.rotation[k] = (offset + engine::Random::Range(minRotation, maxRotation)) * engine::Mathf::Deg2Rad;
        if (push) {
            Vector3 out(d.px[k] - origin.x, d.py[k] - origin.y, d.pz[k] - origin.z);
            const float m = out.Magnitude();
            // A particle right at the centre has no outward direction and gets no push; dividing
            // by its distance would blow up.
            if (m > 1e-6f) {
                // Scales the offset to the length of the impulse: an offset of (3, 4, 0) and an
                // impulse of 10 add (6, 8, 0) to the velocity.
                out = out * (impulse / m);
                d.vx[k] += out.x;
                d.vy[k] += out.y;
                d.vz[k] += out.z;
            }
        }
    }
    if (prewarming) {
        particleSystem->settings.startLifetime = MarkedLifetime();
        prewarming = false;
    }
}

// Adds a fresh random change to each particle's velocity on every physics step, so the particles
// wander instead of being pushed one way. With a bound of 1 and a step of 0.02 seconds, the change
// is at most 0.02 per axis.
void ParticlesComponent::FixedUpdate() {
    if (!hasDrift || !particleSystem) return;
    engine::ParticleData& d = particleSystem->particles();
    const float dt = engine::Time::fixedDeltaTime();
    float* axes[3] = {d.vx.data(), d.vy.data(), d.vz.data()};
    const float bounds[3] = {drift.x, drift.y, drift.z};
    for (int a = 0; a < 3; ++a) {
        const float bound = bounds[a];
        if (bound == 0.0f) continue;
        for (int i = 0; i < d.count; ++i) axes[a][i] += engine::Random::Range(-bound, bound) * dt;
    }
}

// --- Visibility and order -----------------------------------------------------------------------

void ParticlesComponent::ShowParticles() {
    if (!particleSystem) return;
    particleSystem->SetVisible(visible && internalVisible);
    // Opacity travels through the start colour alone: an alpha of 128 becomes about 0.5.
    particleSystem->settings.startColor = engine::Color(1, 1, 1, color.a / 255.0f);
}

void ParticlesComponent::SetRendererSortingOrder(int32_t value) {
    MeshComponent::SetRendererSortingOrder(value);
    if (particleSystem) particleSystem->SetSortingOrder(value);
}

// The base call comes first, so that ShowParticles passes on the state it leaves behind.
void ParticlesComponent::UpdateVisibility(bool visibility, float opacity) {
    MeshComponent::UpdateVisibility(visibility, opacity);
    ShowParticles();
}

void ParticlesComponent::SetVisible(bool value) {
    MeshComponent::SetVisible(value);
    ShowParticles();
}

}  // namespace ViziVuzuza::Components
