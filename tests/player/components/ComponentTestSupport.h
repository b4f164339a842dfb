#pragma once

// Book pages built from records with the drawing order, the shared materials and pictures in
// memory, for the node component tests.

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSystem.h"
#include "foundation/data/ArrayList.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/PhysicsRaycaster2D.h"
#include "player/render/MaterialPool.h"
#include "player/render/RenderOrderManager.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/player/render/BookAssetsStub.h"

namespace component_test {

using namespace PlayerTest;
using ViziVuzuza::Node;
using ViziVuzuza::Project;
using ViziVuzuza::Scene;
using ViziVuzuza::Components::CameraComponent;
using ViziVuzuza::Components::MeshComponent;
using ViziVuzuza::Components::PhysicsRaycaster2D;

inline Value V2(float x, float y) { return Value(DataVector2{x, y}); }
inline Value Vectors3(std::initializer_list<DataVector3> v) { return Value(std::make_shared<Vector3Array>(v)); }
inline Value Vectors2(std::initializer_list<DataVector2> v) { return Value(std::make_shared<Vector2Array>(v)); }
inline Value Ints(std::initializer_list<int32_t> v) { return Value(std::make_shared<IntArray>(v)); }

// A textured quad in the general form, w x h centred on the node, in one submesh with the picture
// under `key`.
inline Value QuadMesh(float w, float h, const char* key) {
    const float x = w / 2, y = h / 2;
    return T({{"vertices", Vectors3({{-x, -y, 0}, {-x, y, 0}, {x, y, 0}, {x, -y, 0}})},
              {"uv0", Vectors2({{0, 0}, {0, 1}, {1, 1}, {1, 0}})},
              {"indices", L({Ints({0, 1, 2, 0, 2, 3})})},
              {"materials", L({T({{"key", key}})})}});
}

// A node record: id, position, render order and its components.
inline Value NodeRec(int id, Value components, DataVector3 position = {0, 0, 0}, int renderOrder = 0) {
    return T({{"id", id},
              {"position", Value(position)},
              {"render_order", renderOrder},
              {"components", components}});
}

// An invisible touch area: the 10 x 10 tap zone box scaled to w x h, centred at the position.
inline Value TapZoneNode(int id, float w, float h, DataVector3 position = {0, 0, 0}) {
    Value node = NodeRec(id, T({{"tapzone", T({})}}), position);
    node.AsTable()->Set("scale", Value(DataVector3{w / 10, h / 10, 1}));
    return node;
}

// A camera node in front of the page, looking at it.
inline Value CameraNode(int id, Value camera = T({})) {
    return NodeRec(id, T({{"camera", camera}}), {0, 0, -10});
}

class ComponentFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        engine::Screen::SetSize(1280, 720);
        engine::RenderSystem::Instance().SetFrameSize(1280, 720);
        manager = playerEntity->AddBehaviour<ViziVuzuza::RenderOrderManager>();
        pool = playerEntity->AddBehaviour<ViziVuzuza::MaterialPool>();
        stub = std::make_unique<render_test::BookAssetsStub>(playerEntity);
        PhysicsRaycaster2D::touchesEnabled = true;
    }
    void TearDown() override {
        Fixture::TearDown();
        engine::Screen::Reset();
    }

    // A new world and player, for cases that each need their own book.
    void Fresh() {
        ComponentFixture::TearDown();
        ComponentFixture::SetUp();
    }
    void Frame(float dt = 1.0f / 60.0f) { engine::Engine::Instance().Step(dt); }
    // Shows the scene as the current page (or as the open popup), as a switch leaves it.
    void Show(Scene* scene, bool asPopup = false) {
        scene->PreparePlaying();
        scene->entity()->SetActive(true);
        scene->AwakeActions();
        scene->StartPlaying();
        if (asPopup)
            player->currentPopup = scene;
        else if (scene->type != Scene::Type::HUD && scene->type != Scene::Type::HUDPopup)
            player->SetCurrentScene(scene);
    }
    MeshComponent* Mesh(int nodeId) {
        Node* n = player->project->references.GetNode(nodeId);
        return n ? n->meshComponent : nullptr;
    }
    Node* N(int nodeId) { return player->project->references.GetNode(nodeId); }

    ViziVuzuza::RenderOrderManager* manager = nullptr;
    ViziVuzuza::MaterialPool* pool = nullptr;
    std::unique_ptr<render_test::BookAssetsStub> stub;
};

}  // namespace component_test
