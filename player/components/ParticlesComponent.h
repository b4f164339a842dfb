#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/particles/ParticleGradient.h"
#include "player/components/MeshComponent.h"

namespace engine {
class Material;
class ParticleSystem;
}  // namespace engine

namespace ViziVuzuza::Components {

// Makes a node an emitter of small textured meshes (snow, sparks, bubbles, confetti) on the
// engine's particle system. The component's mesh is the shape of every particle and its materials
// are the particles' materials; without "materials" a soft dot on a quad is used.
//
// The record configures the system (shape, rate or timed shots, lifetime, spin, colour, opacity and
// size over life, velocity, force); then each frame the component treats the particles born since
// the last frame itself: each gets its own lifetime and start rotation from the record's ranges,
// and zone emitters push them outward. New particles are recognised by the marked lifetime they are
// born with (the longest lifetime + 10 s) rather than tracked one by one.
//
// Timers (the shots and the timed stop) are tweens whose target is the component, so Pause and
// Stop reach them by target.
// What the component reads from its record beside the engine system's settings; a run-time copy
// takes it whole.
struct ParticlesRecordSettings {
    engine::Vector3 drift;  // half the record's drift: the jitter bound per axis
    bool hasDrift = false;
    float minLifeTime = 1.0f, maxLifeTime = 1.0f;
    float minRotation = 1.0f, maxRotation = 1.0f;  // degrees
    bool prewarm = false;
    bool shots = false;
    int32_t shotsCount = 0;
    int32_t shotsParticles = 0;
    float shotsStep = 0.0f;
    float impulse = 0.0f;
    bool isPointShape = false;
};

class ParticlesComponent : public MeshComponent, public ParticlesRecordSettings {
public:
    ParticlesComponent();
    ~ParticlesComponent() override;

    engine::ParticleSystem* particleSystem = nullptr;
    std::vector<engine::Vector3> verticesOriginal;
    std::vector<engine::Vector3> verticesTemporary;
    std::string shaderName;
    bool noMaterials = false;
    bool prewarming = false;
    bool playing = false;
    engine::Quaternion prevQuaternion;

    float MaxLifeTime() const { return maxLifeTime; }

    void Initialize(const TablePtr& data) override;
    void Reset() override;
    void Initialize(MeshComponent& m) override;
    void CreateRenderer(const TablePtr& data) override;
    std::string GetShaderName(const Hashtable& data) override;
    void CreateMesh(const TablePtr& data) override;

    // Starts emitting. With time > 0 the emitter stops itself after that many unscaled seconds and
    // calls onComplete; in shots mode time bounds the burst sequence instead.
    void Play(float time, std::function<void()> onComplete = nullptr);
    // Every timer ends (their onComplete never runs) and emission stops; live particles fade out.
    void Stop();
    // Only the timers pause; the particles keep moving.
    void Pause();
    void UnPause();
    void PrewarmIfNeeded();

    // The treatment of newly born particles (forced: every particle).
    void FrameStep(bool forced);

    // Alpha keys for a fade-in share a and fade-out share b of the lifetime (each clamped to 0..1).
    static std::vector<engine::ParticleGradient::AlphaKey> OpacityKeys(float fadeIn, float fadeOut);
    // Colour keys from the record's "life_color": birth colour at 0, death colour at 1. Entries the
    // list does not hold are white, and nothing past its end is read.
    static std::vector<engine::ParticleGradient::ColorKey> ColorKeys(const ListPtr& lifeColor);

    void SetRendererSortingOrder(int32_t value) override;
    void UpdateVisibility(bool visibility, float opacity) override;
    void SetVisible(bool value) override;

protected:
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    void Configure(const Hashtable& data);
    void ShotStep(int32_t count, float remaining, std::function<void()> onComplete);
    void ShowParticles();
    float MarkedLifetime() const { return maxLifeTime + 10.0f; }

    std::unique_ptr<engine::Material> defaultMaterial_;
};

}  // namespace ViziVuzuza::Components
