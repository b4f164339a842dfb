#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/particles/ParticleData.h"
#include "engine/particles/ParticleGradient.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// A particle emitter simulated on the CPU and drawn as one mesh per system: every particle is a
// copy of the particle mesh (a quad unless set), turned, scaled, coloured and placed, all written
// into one mesh that is refilled in place each frame (its buffers are kept, so a running system
// allocates nothing once it has reached its particle limit).
//
// The engine clock steps it (Update with Time::deltaTime), and every random choice comes from the
// shared engine::Random stream, so a run with a seeded stream and a stepped clock repeats exactly.
// Particles emitted while a system is stopped (Emit) are still moved; Pause freezes everything.
class ParticleSystem : public Renderer {
public:
    enum class Shape { Sphere, Box };
    enum class Space { Local, World };
    enum class SortMode { None, Distance, OldestInFront, YoungestInFront };

    struct Burst {
        float time = 0.0f;  // seconds into each cycle
        int count = 0;
    };

    // Everything that decides how the system behaves; a copy of it makes a twin emitter.
    struct Settings {
        // Emitter shape, in the entity's local space. A sphere emits inside its radius (on its
        // surface when radiusThickness is 0) and sends particles outward; a box emits inside its
        // size and sends them along its local +z. randomDirection 1 sends them in random directions.
        Shape shape = Shape::Sphere;
        float radius = 0.0f;
        float radiusThickness = 1.0f;
        Vector3 boxSize{1, 1, 1};
        float randomDirection = 0.0f;

        int maxParticles = 1000;
        Space space = Space::World;
        float duration = 5.0f;  // one emission cycle
        bool looping = true;
        bool playOnAwake = false;

        float startLifetime = 5.0f;
        float startSpeed = 0.0f;
        float startSize = 1.0f;
        float startRotation = 0.0f;  // radians
        Color startColor = Color::white();

        bool emitting = true;  // automatic emission (rate and bursts)
        float rateOverTime = 10.0f;
        std::vector<Burst> bursts;

        // Over life. Spin is picked per particle between the two bounds (radians per second) about
        // spinAxis; velocity and force are in the entity's local space.
        float spinMin = 0.0f, spinMax = 0.0f;
        Vector3 spinAxis{0, 0, 1};
        bool colorOverLife = false;
        ParticleGradient color;
        Vector3 velocityOverLife;
        Vector3 forceOverLife;
        float sizeAtBirth = 1.0f, sizeAtDeath = 1.0f;

        // Texture sheet: tilesX by tilesY frames, read left to right from the top row, played
        // `cycles` times over a particle's life. 1 by 1 is no sheet.
        int tilesX = 1, tilesY = 1;
        float cycles = 1.0f;

        SortMode sortMode = SortMode::None;
    };

    ParticleSystem();
    ~ParticleSystem() override;

    Settings settings;

    // The shape every particle is drawn with (first submesh only); none gives the default quad of
    // side 1 centred on the origin.
    void SetParticleMesh(const Mesh* mesh);

    void Play();
    // Emission ends; live particles run out their lives unless `clear`.
    void Stop(bool clear = false);
    void Pause();
    void Clear();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return playing_ && emittingNow_; }
    bool isStopped() const { return !playing_ && data_.count == 0; }
    float time() const { return time_; }
    // A hidden system keeps simulating and draws nothing (the owner's visibility, not its life).
    void SetVisible(bool value) { visible_ = value; }
    bool visible() const { return visible_; }
    int particleCount() const { return data_.count; }

    // n particles now, as the shape gives them; fewer when the limit is reached.
    void Emit(int n);
    // Runs the system `seconds` ahead at once (in steps of at most 1/30 s, so emission stays even).
    void Simulate(float seconds);
    // One step of `dt` seconds: automatic emission, then every live particle moves and ages.
    void Step(float dt);

    // The live particles, to read and change in place (the arrays are sized to the limit).
    ParticleData& particles() { return data_; }
    const ParticleData& particles() const { return data_; }

    // The mesh as drawn last (rebuilt on demand).
    const Mesh& batchMesh();

    Bounds bounds() const override;
    void CollectDraws(const CameraView& view, DrawList& out) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void EmitOne(const Matrix4x4& toSpace, const Quaternion& turn);
    void RebuildMesh(const CameraView* view);
    void DefaultQuad();

    ParticleData data_;
    bool playing_ = false;
    bool paused_ = false;
    bool visible_ = true;
    bool emittingNow_ = false;
    float time_ = 0.0f;           // into the current cycle
    float emitDebt_ = 0.0f;       // fractional particles owed by the rate
    int builtFrame_ = -1;
    bool dirty_ = true;

    // The particle mesh's first submesh.
    std::vector<Vector3> shapeVertices_;
    std::vector<Vector2> shapeUVs_;
    std::vector<Color32> shapeColors_;
    std::vector<uint32_t> shapeTriangles_;

    // Kept buffers of the batch; sized for the limit once.
    Mesh batch_;
    std::vector<Vector3> vertices_;
    std::vector<Vector2> uvs_;
    std::vector<Color32> colors_;
    std::vector<uint32_t> triangles_;
    std::vector<int> order_;
    std::vector<float> keys_;
    int batchCapacity_ = -1;
};

}  // namespace engine
