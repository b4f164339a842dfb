/*
 * Builds a strip of star entities that share one mesh while each has a material of its own, then
 * rewrites the materials' alpha every frame so the stars fade independently. Build has to run
 * first, because it fills the lists that Update and SetRenderOrder walk. The component owns the
 * mesh and the materials; the star entities are only handed raw pointers to them.
 */
#include "player/components/TwinklingStars.h"

#include <array>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "player/render/MaterialPool.h"

namespace ViziVuzuza::Components {

namespace {

constexpr float kPi = 3.14159265f;

// A five-pointed star of radius 1 round its centre: the centre, then ten rim points alternating
// between the tips and the notches.
std::unique_ptr<engine::Mesh> StarMesh() {
    // The centre is vertex 0 and the rim points are 1 to 10; the triangle indices below depend on
    // this order.
    std::vector<engine::Vector3> vertices{engine::Vector3(0, 0, 0)};
    std::vector<engine::Vector2> uv{engine::Vector2(0.5f, 0.5f)};
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? 1.0f : 0.45f;
        // Starts at 90 degrees and steps by 36, so point 0 is the top tip at (0, 1) and point 1 a
        // notch at 126 degrees.
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        vertices.emplace_back(r * std::cos(a), r * std::sin(a), 0.0f);
        uv.emplace_back(0.5f + 0.5f * r * std::cos(a), 0.5f + 0.5f * r * std::sin(a));
    }
    std::vector<int32_t> triangles;
    for (int i = 0; i < 10; ++i) {
        // Both windings, so the star shows from either side.
        const int a = 1 + i, b = 1 + (i + 1) % 10;
        // The modulo closes the fan: for i = 9, a is 10 and b wraps back to 1.
        triangles.insert(triangles.end(), {0, a, b, 0, b, a});
    }
    auto mesh = std::make_unique<engine::Mesh>();
    mesh->name = "twinkling star";
    mesh->SetVertices(vertices);
    mesh->SetUVs(0, uv);
    mesh->SetTriangles(triangles);
    mesh->SetColor(engine::Color32(255, 255, 255, 255));
    return mesh;
}

// Where the stars sit in the template's own units (a strip 40 wide and 5 high), and their sizes.
constexpr std::array<std::array<float, 3>, TwinklingStars::kStars> kPlaces{{
    {-19.0f, 0.5f, 0.55f}, {-14.0f, -1.6f, 0.4f}, {-9.5f, 1.4f, 0.7f}, {-4.0f, -0.8f, 0.45f}, {1.0f, 1.9f, 0.6f},
    {6.0f, -1.2f, 0.5f}, {10.5f, 1.0f, 0.75f}, {15.0f, -1.9f, 0.4f}, {19.5f, 0.8f, 0.55f},
}};

}  // namespace

engine::Entity* TwinklingStars::Build(engine::Entity* parent) {
    engine::Entity* root = engine::Entity::Create("twinkling stars", parent);
    if (parent) root->layer = parent->layer;
    auto* stars = root->AddBehaviour<TwinklingStars>();
    stars->mesh_ = StarMesh();
    engine::Shader* shader = MaterialPool::FindShader("Default");
    for (int i = 0; i < kStars; ++i) {
        engine::Entity* star = engine::Entity::Create("star", root);
        star->layer = root->layer;
        engine::Transform& t = star->transform();
        t.SetLocalPosition(engine::Vector3(kPlaces[i][0], kPlaces[i][1], 0.0f));
        t.SetLocalScale(engine::Vector3(kPlaces[i][2], kPlaces[i][2], 1.0f));
        star->AddBehaviour<engine::MeshFilter>(stars->mesh_.get());
        // One material per star, since Update gives each star a different alpha at the same
        // moment.
        auto material = std::make_unique<engine::Material>(shader);
        material->SetColor(engine::Color(1.0f, 0.93f, 0.45f, 1.0f));
        auto* renderer = star->AddBehaviour<engine::MeshRenderer>();
        renderer->SetSharedMaterial(material.get());
        stars->renderers_.emplace_back(renderer);
        stars->materials_.push_back(std::move(material));
    }
    return root;
}

void TwinklingStars::SetRenderOrder(int32_t& renderOrder) {
    for (const engine::Handle<engine::MeshRenderer>& r : renderers_) {
        // Counts down even when the renderer is gone, so the other stars keep their numbers.
        // Starting from 10, the nine stars get 9 down to 1 and the caller is left with 1.
        --renderOrder;
        if (engine::MeshRenderer* renderer = r.get()) renderer->SetSortingOrder(renderOrder);
    }
}

float TwinklingStars::Brightness(int star, float t) {
    // Each star has its own speed and phase, so they never pulse together.
    const float speed = 1.3f + 0.37f * static_cast<float>(star % 4);
    // Speeds repeat every four stars (1.3 to 2.41), so the phase is what keeps stars 0, 4 and 8
    // apart.
    const float phase = 1.7f * static_cast<float>(star);
    // The sine spans -1 to 1, which gives 0.25 to 1; star 0 at time 0 has 0.625.
    return 0.625f + 0.375f * std::sin(t * speed + phase);
}

void TwinklingStars::Update() {
    const float t = engine::Time::time();
    for (size_t i = 0; i < materials_.size(); ++i)
        materials_[i]->SetColor(engine::Color(1.0f, 0.93f, 0.45f, Brightness(static_cast<int>(i), t)));
}

}  // namespace ViziVuzuza::Components
