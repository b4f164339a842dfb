/*
 * Keeps the live particles in parallel arrays, advances them in Step, and turns them into one
 * vertex batch only when CollectDraws or batchMesh asks for it. Update and Simulate both go
 * through Step, which moves and ages, removes the dead, then hands the number of newborn to Emit;
 * a direct Emit adds particles without starting playback. These steps set dirty_, and RebuildMesh
 * clears it after ordering the particles and writing one copy of the shape for each. World-space
 * particles are stored in world coordinates from birth, while local ones stay relative to the
 * entity and get its matrix at draw time.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/SortingLayer.h"

namespace engine {

namespace {

constexpr float kMaxSimulateStep = 1.0f / 30.0f;

// A vector too short to give a reliable direction yields the fallback, which also avoids dividing
// by zero.
Vector3 Normalized(const Vector3& v, const Vector3& fallback) {
    const float m = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return m > 1e-6f ? Vector3(v.x / m, v.y / m, v.z / m) : fallback;
}

// Move and age: the same few operations over whole arrays, which the compiler vectorises. The
// arrays never overlap; restrict parameters tell it so, which saves the overlap checks.
void IntegrateArrays(int n, float dt, const Vector3& force, const Vector3& drift, float* __restrict px,
                     float* __restrict py, float* __restrict pz, float* __restrict vx, float* __restrict vy,
                     float* __restrict vz, float* __restrict life, float* __restrict rot,
                     const float* __restrict spin) {
    const float fx = force.x * dt, fy = force.y * dt, fz = force.z * dt;
    const float dx = drift.x * dt, dy = drift.y * dt, dz = drift.z * dt;
    for (int i = 0; i < n; ++i) {
        // Velocity changes before position, so the move below already uses the new velocity: from
        // rest, a force of 2 over 0.5 s gives velocity 1 and a move of 0.5. Drift goes into the
        // position alone and so never builds up in the velocity.
        vx[i] += fx;
        vy[i] += fy;
        vz[i] += fz;
        px[i] += vx[i] * dt + dx;
        py[i] += vy[i] * dt + dy;
        pz[i] += vz[i] * dt + dz;
        life[i] -= dt;
        rot[i] += spin[i] * dt;
    }
}

void Integrate(ParticleData& d, float dt, const Vector3& force, const Vector3& drift) {
    IntegrateArrays(d.count, dt, force, drift, d.px.data(), d.py.data(), d.pz.data(), d.vx.data(), d.vy.data(),
                    d.vz.data(), d.life.data(), d.rotation.data(), d.spin.data());
}

uint8_t Byte(float v) {
    // Written as a negated comparison so that NaN also ends as 0. Both ends are cut off before the
    // cast, because converting an out-of-range float to an integer is undefined; 0.5 rounds to
    // 128.
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

ParticleSystem::ParticleSystem() {
    batch_.name = "particles";
    batch_.MarkDynamic();
    DefaultQuad();
}

ParticleSystem::~ParticleSystem() = default;

// Two triangles share the diagonal from corner 0 to corner 2. Setting batchCapacity_ to -1, which
// no limit can equal, makes the next RebuildMesh lay out its buffers for the new shape.
void ParticleSystem::DefaultQuad() {
    shapeVertices_ = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    shapeUVs_ = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    shapeColors_.assign(4, Color32(255, 255, 255, 255));
    shapeTriangles_ = {0, 1, 2, 0, 2, 3};
    batchCapacity_ = -1;
    dirty_ = true;
}

// Copies the shape into the system's own arrays and does not keep the pointer. A null or empty
// mesh falls back to the quad.
void ParticleSystem::SetParticleMesh(const Mesh* mesh) {
    if (!mesh || mesh->vertexCount() == 0 || mesh->subMeshCount() == 0) {
        DefaultQuad();
        return;
    }
    shapeVertices_ = mesh->vertices();
    shapeUVs_ = mesh->uv(0);
    // RebuildMesh reads a UV and a colour for every vertex, so both arrays are brought to the
    // vertex count; missing colours become white, which leaves the particle's colour unchanged.
    shapeUVs_.resize(shapeVertices_.size());
    shapeColors_ = mesh->colors32();
    shapeColors_.resize(shapeVertices_.size(), Color32(255, 255, 255, 255));
    shapeTriangles_ = mesh->GetTriangles(0);
    batchCapacity_ = -1;
    dirty_ = true;
}

void ParticleSystem::Awake() {
    if (settings.playOnAwake) Play();
}

// After a pause, a system that was playing just carries on from the same time and emission debt.
// Otherwise the cycle restarts at 0 unless emission is already running, and particles still alive
// are kept.
void ParticleSystem::Play() {
    if (paused_) {
        paused_ = false;
        if (playing_) return;
    }
    if (!playing_ || !emittingNow_) {
        time_ = 0.0f;
        emitDebt_ = 0.0f;
    }
    playing_ = true;
    emittingNow_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emittingNow_ = false;
    paused_ = false;
    if (clear) Clear();
    // With particles left, playing_ stays true until Step finds that the last one has died.
    if (data_.count == 0) playing_ = false;
}

void ParticleSystem::Pause() { paused_ = true; }

void ParticleSystem::Clear() {
    data_.count = 0;
    dirty_ = true;
}

void ParticleSystem::Update() { Step(Time::deltaTime()); }

// The last step takes the remainder: 0.05 s runs as one step of 1/30 s and one of about 1/60 s.
// Particles born in an early step are moved and aged by the later ones.
void ParticleSystem::Simulate(float seconds) {
    while (seconds > 0.0f) {
        const float dt = std::min(seconds, kMaxSimulateStep);
        Step(dt);
        seconds -= dt;
    }
}

void ParticleSystem::Emit(int n) {
    if (n <= 0) return;
    // A changed maxParticles takes effect here, before EmitOne writes into the arrays by index.
    if (data_.capacity() != std::max(settings.maxParticles, 0)) data_.Reserve(settings.maxParticles);
    // Local particles, and a system without an entity, get the identity here. The transform is
    // read once for the whole group.
    const bool world = settings.space == Space::World && entity();
    const Matrix4x4 toSpace = world ? transform().localToWorldMatrix() : Matrix4x4();
    const Quaternion turn = world ? transform().rotation() : Quaternion::identity();
    for (int k = 0; k < n && data_.count < data_.capacity(); ++k) EmitOne(toSpace, turn);
    dirty_ = true;
}

// Needs a free slot, since it writes at data_.count without a check; the loop in Emit guarantees
// one.
void ParticleSystem::EmitOne(const Matrix4x4& toSpace, const Quaternion& turn) {
    const Settings& s = settings;
    Vector3 at, dir;
    if (s.shape == Shape::Box) {
        at = Vector3((Random::value() - 0.5f) * s.boxSize.x, (Random::value() - 0.5f) * s.boxSize.y,
                     (Random::value() - 0.5f) * s.boxSize.z);
        dir = Vector3(0, 0, 1);
    } else {
        const Vector3 onSphere = Random::onUnitSphere();
        // Inside a sphere, uniform by volume: the radius share is the cube root of a uniform value,
        // kept within the shell the thickness allows.
        const float thickness = std::clamp(s.radiusThickness, 0.0f, 1.0f);
        // With thickness 0.5, inner is 0.5 and u starts at 0.125, whose cube root puts the nearest
        // particle at half the radius. With thickness 0, u is 1 and every particle starts on the
        // surface.
        const float inner = 1.0f - thickness;
        const float u = inner * inner * inner + (1.0f - inner * inner * inner) * Random::value();
        at = onSphere * (s.radius * std::cbrt(u));
        dir = onSphere;
    }
    if (s.randomDirection > 0.0f) {
        const Vector3 r = Random::onUnitSphere();
        const float m = std::min(s.randomDirection, 1.0f);
        // A random direction nearly opposite to dir can cancel it at an even mix; the random one
        // is then used by itself.
        dir = Normalized(dir * (1.0f - m) + r * m, r);
    }
    at = toSpace.MultiplyPoint3x4(at);
    // Only the rotation is applied, so the entity's scale changes where a particle starts but not
    // its speed.
    dir = turn * dir;
    const size_t i = static_cast<size_t>(data_.count++);
    data_.px[i] = at.x;
    data_.py[i] = at.y;
    data_.pz[i] = at.z;
    data_.vx[i] = dir.x * s.startSpeed;
    data_.vy[i] = dir.y * s.startSpeed;
    data_.vz[i] = dir.z * s.startSpeed;
    // Both start equal so that RebuildMesh can work out the share of life used from their ratio, 0
    // at birth.
    data_.life[i] = data_.startLife[i] = s.startLifetime;
    data_.rotation[i] = s.startRotation;
    // Equal bounds take no number from the shared random stream, so setting a spin range shifts
    // every later draw.
    data_.spin[i] = s.spinMin == s.spinMax ? s.spinMin : Random::Range(s.spinMin, s.spinMax);
    data_.size[i] = s.startSize;
}

void ParticleSystem::Step(float dt) {
    if (paused_ || !(dt > 0.0f)) return;
    const Settings& s = settings;

    // Move and age: the same few operations over whole arrays.
    const bool world = s.space == Space::World && entity();
    // World particles need the local force and velocity turned into world axes. Local ones keep
    // them as they are, because the draw matrix turns the whole batch.
    const Quaternion turn = world ? transform().rotation() : Quaternion::identity();
    Integrate(data_, dt, turn * s.forceOverLife, turn * s.velocityOverLife);
    // The dead: each takes the last one's place, so only deaths cost a copy.
    const float* life = data_.life.data();
    // The index stays put after a kill, because the particle moved into this slot has not been
    // checked yet.
    for (int i = 0; i < data_.count;) {
        if (life[i] <= 0.0f)
            data_.Kill(i);
        else
            ++i;
    }
    // Then automatic emission (the newborn start the next step at the emitter with their whole
    // life): the rate's whole particles, and every burst whose time this step passes.
    if (playing_ && emittingNow_ && s.emitting) {
        const float from = time_;
        float to = time_ + dt;
        // Fractions carry over between steps: at rate 10 and steps of 0.25 s, the first adds 2.5
        // and releases 2, and the second reaches 3.0 and releases 3.
        emitDebt_ += std::max(s.rateOverTime, 0.0f) * dt;
        int born = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(born);
        const float duration = std::max(s.duration, 1e-3f);
        for (const Burst& b : s.bursts)
            if (b.time >= from && b.time < std::min(to, duration)) born += b.count;
        // Crossing the end of a looping cycle also fires the bursts at the start of the next. With
        // duration 5, a step from 4.75 to 5.25 covers 4.75 up to 5, wraps to 0.25, then covers 0
        // up to 0.25.
        if (to >= duration) {
            if (s.looping) {
                to = std::fmod(to - duration, duration);
                for (const Burst& b : s.bursts)
                    if (b.time < to) born += b.count;
            } else {
                emittingNow_ = false;
            }
        }
        time_ = to;
        // Runs after the deaths, so slots freed in this step can be filled at once.
        Emit(born);
    } else if (playing_ && emittingNow_) {
        time_ += dt;
    }

    if (!emittingNow_ && data_.count == 0) playing_ = false;
    dirty_ = true;
}

const Mesh& ParticleSystem::batchMesh() {
    if (dirty_) RebuildMesh(nullptr);
    return batch_;
}

void ParticleSystem::RebuildMesh(const CameraView* view) {
    const Settings& s = settings;
    const size_t tv = shapeVertices_.size(), ti = shapeTriangles_.size();
    const int limit = std::max(s.maxParticles, 0);
    if (batchCapacity_ != limit) {
        // Sized once for the limit; later frames only write into these.
        const size_t cap = static_cast<size_t>(limit);
        vertices_.assign(cap * tv, Vector3());
        uvs_.assign(cap * tv, Vector2());
        colors_.assign(cap * tv, Color32());
        triangles_.resize(cap * ti);
        // The indices depend only on the slot, so they are written once and each frame submits a
        // prefix. For the quad, slot 2 starts at vertex 8 and gets 8, 9, 10, 8, 10, 11.
        for (size_t p = 0; p < cap; ++p)
            for (size_t k = 0; k < ti; ++k) triangles_[p * ti + k] = static_cast<uint32_t>(p * tv + shapeTriangles_[k]);
        order_.resize(cap);
        keys_.resize(cap);
        batchCapacity_ = limit;
        batch_.Clear();
    }
    // maxParticles may have been lowered since the last Emit, so more particles can be alive than
    // the buffers have room for.
    const int n = std::min(data_.count, limit);
    const ParticleData& d = data_;

    std::iota(order_.begin(), order_.begin() + n, 0);
    if (s.sortMode != SortMode::None && n > 1) {
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(i);
            float key = 0.0f;
            if (s.sortMode == SortMode::Distance) {
                // Far first, so nearer particles blend over them.
                Vector3 p(d.px[k], d.py[k], d.pz[k]);
                // Local particles go to world space first, so that their distance is measured in
                // the same space as the view.
                if (s.space == Space::Local && entity()) p = transform().TransformPoint(p);
                // Keys sort ascending and later particles draw on top, hence the minus sign.
                // Without a view, larger z counts as farther.
                key = view ? -view->SortDistance(p) : -p.z;
            } else {
                // The oldest has the largest age, sorts last and so draws over the rest; negating
                // the age reverses that.
                const float age = d.startLife[k] - d.life[k];
                key = s.sortMode == SortMode::OldestInFront ? age : -age;
            }
            keys_[k] = key;
        }
        // std::sort, not stable_sort: the stable one takes a scratch buffer on every call. Ties go
        // by index, so the order is still the same on every run.
        std::sort(order_.begin(), order_.begin() + n, [this](int a, int b) {
            const float ka = keys_[static_cast<size_t>(a)], kb = keys_[static_cast<size_t>(b)];
            return ka < kb || (ka == kb && a < b);
        });
    }

    const int tilesX = std::max(s.tilesX, 1), tilesY = std::max(s.tilesY, 1);
    const int frames = tilesX * tilesY;
    // Starts inside out, so the first vertex sets both corners. With no particles the values go
    // unused and the bounds stay at their default.
    Vector3 lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    const Vector3 axis = Normalized(s.spinAxis, Vector3(0, 0, 1));
    for (int k = 0; k < n; ++k) {
        const size_t i = static_cast<size_t>(order_[static_cast<size_t>(k)]);
        // Share of life used: 1 s left of 4 gives 0.75. The guard covers a zero lifetime, and the
        // clamp covers life values changed from outside through particles().
        const float t = d.startLife[i] > 0.0f ? std::clamp(1.0f - d.life[i] / d.startLife[i], 0.0f, 1.0f) : 0.0f;
        const float size = d.size[i] * (s.sizeAtBirth + (s.sizeAtDeath - s.sizeAtBirth) * t);
        Color c = s.startColor;
        if (s.colorOverLife) c = c * s.color.Evaluate(t);
        const float cs = std::cos(d.rotation[i]), sn = std::sin(d.rotation[i]);
        int col = 0, row = 0;
        if (frames > 1) {
            // In a sheet of 4 by 2 played once, t = 0.625 gives frame 5: column 1, and row 0
            // because rows count from the bottom in UV space. The remainder wraps repeated cycles.
            const int frame = static_cast<int>(t * s.cycles * static_cast<float>(frames)) % frames;
            col = frame % tilesX;
            row = tilesY - 1 - frame / tilesX;
        }
        const Vector3 at(d.px[i], d.py[i], d.pz[i]);
        for (size_t v = 0; v < tv; ++v) {
            const Vector3 q = shapeVertices_[v] * size;
            Vector3 r;
            if (axis.x == 0.0f && axis.y == 0.0f) {
                r = Vector3(q.x * cs - q.y * sn, q.x * sn + q.y * cs, q.z);
            } else {
                // Turned about the spin axis (Rodrigues).
                const Vector3 kxq(axis.y * q.z - axis.z * q.y, axis.z * q.x - axis.x * q.z, axis.x * q.y - axis.y * q.x);
                const float kq = axis.x * q.x + axis.y * q.y + axis.z * q.z;
                r = q * cs + kxq * sn + axis * (kq * (1.0f - cs));
            }
            const Vector3 p = at + r;
            // Vertices go in by draw position k, not particle index i, so the fixed triangle list
            // draws them in sorted order.
            const size_t o = static_cast<size_t>(k) * tv + v;
            vertices_[o] = p;
            lo = Vector3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            const Vector2 uv = shapeUVs_[v];
            uvs_[o] = frames > 1 ? Vector2((uv.x + static_cast<float>(col)) / static_cast<float>(tilesX),
                                           (uv.y + static_cast<float>(row)) / static_cast<float>(tilesY))
                                 : uv;
            const Color32 base = shapeColors_[v];
            colors_[o] = Color32(Byte(c.r * base.r / 255.0f), Byte(c.g * base.g / 255.0f), Byte(c.b * base.b / 255.0f),
                                 Byte(c.a * base.a / 255.0f));
        }
    }

    const size_t nv = static_cast<size_t>(n) * tv, ni = static_cast<size_t>(n) * ti;
    const std::span<const uint32_t> tris(triangles_.data(), ni);
    const std::span<const Vector3> verts(vertices_.data(), nv);
    // The triangles never point past the vertices: when shrinking they go first.
    if (static_cast<int>(nv) < batch_.vertexCount()) {
        batch_.SetTriangles(tris, 0, false);
        batch_.SetVertices(verts);
    } else {
        batch_.SetVertices(verts);
        batch_.SetTriangles(tris, 0, false);
    }
    batch_.SetUVs(0, std::span<const Vector2>(uvs_.data(), nv));
    batch_.SetColors32(std::span<const Color32>(colors_.data(), nv));
    Bounds b;
    if (n > 0) {
        b.center = (lo + hi) * 0.5f;
        b.extents = (hi - lo) * 0.5f;
    }
    batch_.SetBounds(b);
    builtFrame_ = Time::frameCount();
    dirty_ = false;
}

Bounds ParticleSystem::bounds() const {
    Bounds b = batch_.bounds();
    if (settings.space == Space::Local && entity()) {
        b.center = transform().TransformPoint(b.center);
    }
    return b;
}

void ParticleSystem::CollectDraws(const CameraView& view, DrawList& out) {
    if (!visible_ || data_.count == 0 || materialCount() == 0) return;
    const Material* material = materials_[0].get();
    if (!material || !material->shader()) return;
    // Distance order depends on the camera, so a new frame needs a rebuild even when no particle
    // has changed.
    if (dirty_ || (settings.sortMode == SortMode::Distance && builtFrame_ != Time::frameCount())) RebuildMesh(&view);
    if (batch_.vertexCount() == 0 || !batch_.IsDrawable(0)) return;
    DrawCommand& c = out.Add();
    // The command holds the address of the member mesh, so the system must stay alive until the
    // list has been drawn.
    c.mesh = &batch_;
    c.submesh = 0;
    c.material = material;
    // World particles already hold world positions, so the entity's matrix would move them a
    // second time.
    c.localToWorld = settings.space == Space::Local ? transform().localToWorldMatrix() : Matrix4x4();
    // Read after the rebuild, since bounds() takes its centre from the batch.
    c.sortCenter = bounds().center;
    c.sortingLayer = SortingLayer::GetLayerValueFromID(sortingLayerID_);
    c.sortingOrder = sortingOrder_;
    c.renderQueue = material->renderQueue();
    c.sourceId = GetInstanceID();
}

}  // namespace engine
