/*
 * Gives render tests short calls for assembling a scene: make a mesh and a material, pass both to
 * Draw to get an entity that shows them, and add a camera. Meshes and materials are handed out as
 * raw pointers that stay valid only while the scene lives. Entities belong to the one global
 * Engine, so destroying a scene resets it for everyone.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"

namespace engine::test {

// Builds small scenes for render tests and owns their meshes and materials. Entities go with
// Engine::Reset; cameras and renderers unregister themselves as they are destroyed.
class RenderTestScene {
public:
    // The destructor body runs before the member lists are destroyed, so the engine is reset while
    // the meshes and materials its renderers point at still exist.
    ~RenderTestScene() { Engine::Instance().Reset(); }

    Mesh* Quad(float w = 1, float h = 1, Color32 color = {255, 255, 255, 255}) {
        auto mesh = std::make_unique<Mesh>();
        // Corners lie around the origin, so the position given to Draw is the quad's centre: a
        // width of 2 spans x from -1 to 1.
        const Vector3 v[] = {{-w / 2, -h / 2, 0}, {-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {w / 2, -h / 2, 0}};
        const Vector2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        const int32_t tris[] = {0, 1, 2, 2, 3, 0};
        mesh->SetVertices(v);
        mesh->SetUVs(0, uv);
        mesh->SetColor(color);
        mesh->SetTriangles(std::span<const int32_t>(tris));
        meshes.push_back(std::move(mesh));
        // Growing the list moves only the unique_ptrs, so mesh pointers returned earlier stay
        // valid.
        return meshes.back().get();
    }

    Material* NewMaterial(const char* shader, Color color = Color::white()) {
        materials.push_back(std::make_unique<Material>(shader));
        materials.back()->SetColor(color);
        return materials.back().get();
    }

    Entity* Draw(const std::string& name, Mesh* mesh, Material* material, Vector3 position, int order = 0,
                 int layer = 0) {
        Entity* e = Entity::Create(name);
        e->layer = layer;
        e->transform().SetLocalPosition(position);
        e->AddBehaviour<MeshFilter>(mesh);
        auto* r = e->AddBehaviour<MeshRenderer>();
        r->SetSharedMaterial(material);
        r->SetSortingOrder(order);
        return e;
    }

    Camera* OrthoCamera(const std::string& name, float size = 5, float depth = 0, uint32_t mask = 0xffffffffu) {
        Entity* e = Entity::Create(name);
        // Set back along z, so that quads placed at z = 0 lie in front of the camera.
        e->transform().SetLocalPosition({0, 0, -10});
        auto* c = e->AddBehaviour<Camera>();
        c->orthographic = true;
        c->orthographicSize = size;
        c->depth = depth;
        c->cullingMask = mask;
        return c;
    }

    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::unique_ptr<Material>> materials;
};

}  // namespace engine::test
