/*
 * Exercises the pool that hands out shared materials, keyed by shader and picture names, to nodes
 * and scenes. Each test builds a fresh engine with a player entity carrying the pool, a stub that
 * supplies pictures by key, and one scene with id 100. A test puts pictures into the stub, asks
 * through Register, then checks the returned material and the pool's own maps. Releasing a picture
 * in the stub drives the path back: the asker's handler runs again and the material loses its
 * texture. The stub has to be wired to the pool before the first Register.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/render/MaterialPool.h"
#include "tests/player/render/BookAssetsStub.h"

namespace {

using ViziVuzuza::MaterialPool;
using ViziVuzuza::Node;
using ViziVuzuza::Scene;

class MaterialPoolTest : public ::testing::Test {
protected:
    // Reset comes first, so that no entity, shader or material from an earlier test is found by
    // this one. The stub is built on the player entity and its assets object is then given to the
    // pool, which is where the subscriptions counted below are kept.
    void SetUp() override {
        engine::Engine::Instance().Reset();
        engine::Entity* player = engine::Entity::Create("Player");
        pool = player->AddBehaviour<MaterialPool>();
        stub = std::make_unique<render_test::BookAssetsStub>(player);
        pool->assetsManager = stub->assets;
        scene = engine::Entity::Create("scene")->AddBehaviour<Scene>();
        scene->id = 100;
        // The scene is its own scene, so it can stand as an asker in the same way as a node that
        // points to it.
        scene->scene = scene;
        // A shader family with a second picture slot.
        engine::ShaderDescription d;
        d.name = "ViziVuzuza/TwoLayers";
        engine::ShaderProperty main, second;
        main.name = "_MainTex";
        main.type = engine::ShaderPropertyType::Texture;
        second.name = "_SecondTex";
        second.type = engine::ShaderPropertyType::Texture;
        d.properties = {main, second};
        engine::Shader::Register(d);
    }
    void TearDown() override { engine::Engine::Instance().Reset(); }

    // Askers are known to the pool by their object and record id.
    static MaterialPool::Owner Of(const ViziVuzuza::BaseBehaviour* asker) { return {asker, asker->id}; }
    // The id matters beyond telling nodes apart: the pool puts it at the front of its registration
    // key, so two nodes in one test need different ids to count as two askers.
    Node* MakeNode(int id) {
        Node* n = engine::Entity::Create("node " + std::to_string(id), scene->entity())->AddBehaviour<Node>();
        n->id = id;
        n->scene = scene;
        return n;
    }
    // Counts the entries filed under the object's instance id, not its record id. An object that
    // never subscribed has no entry at all, which reads as 0 and is looked up with find so that
    // the check itself adds nothing to the map.
    int Subscriptions(const engine::Object* who) {
        auto it = stub->assets->componentDependencies.find(who->GetInstanceID());
        return it == stub->assets->componentDependencies.end() ? 0 : static_cast<int>(it->second.size());
    }

    // The fixture does not delete the pool or the scene; both hang on engine entities, so neither
    // pointer may be used after the Reset in TearDown.
    MaterialPool* pool = nullptr;
    std::unique_ptr<render_test::BookAssetsStub> stub;
    Scene* scene = nullptr;
};

TEST_F(MaterialPoolTest, NodesAskingForTheSameShaderAndKeysShareOneMaterial) {
    auto picture = stub->Put("tree");
    stub->Put("leaf");
    Node* a = MakeNode(1);
    Node* b = MakeNode(2);
    struct Ask {
        Node* node;
        const char* shader;
        const char* key;
        const char* key2;
        int material;  // asks with the same number must get the same material
    };
    // The first three asks differ only in who asks or when, so they share number 0. Changing the
    // picture, adding a second key or changing the shader each gives a new number.
    const Ask asks[] = {
        {a, "Default", "tree", "", 0},
        {b, "Default", "tree", "", 0},
        {a, "Default", "tree", "", 0},
        {a, "Default", "leaf", "", 1},
        {a, "Default", "tree", "leaf", 2},
        {b, "DefaultPopup", "tree", "", 3},
    };
    std::vector<engine::Material*> got;
    for (size_t i = 0; i < std::size(asks); ++i) {
        const Ask& ask = asks[i];
        engine::Material* m = pool->Register(Of(ask.node), std::string_view(ask.shader), ask.key, ask.key2, nullptr);
        ASSERT_NE(m, nullptr) << i;
        // Compares with every earlier result in both directions: equal numbers must give the same
        // pointer and different numbers different ones. Ask 4 (tree with leaf), for instance, must
        // differ from asks 0 to 3 although its first key is that of ask 0.
        for (size_t j = 0; j < got.size(); ++j)
            EXPECT_EQ(m == got[j], asks[j].material == ask.material) << "ask " << i << " against " << j;
        got.push_back(m);
    }
    EXPECT_EQ(got[0]->mainTexture(), picture.get());
    EXPECT_EQ(got[0]->shader()->name(), "ViziVuzuza/Default");
    // Instance ids are handed out at run time, so the expected keys are built from the shader
    // found now instead of being written out.
    const std::string id = std::to_string(engine::Shader::Find("ViziVuzuza/Default")->GetInstanceID());
    // A material's key is the shader's instance id and the picture keys joined by dots. An empty
    // second key adds nothing, not even a trailing dot.
    EXPECT_TRUE(pool->materials.count(id + ".tree"));
    EXPECT_TRUE(pool->materials.count(id + ".tree.leaf"));
    // The registration key is the asker's id, a bar and the material key. Both nodes have their
    // own entry although they share one material.
    EXPECT_TRUE(pool->registeredNodeMaterials.count("1|" + id + ".tree"));
    EXPECT_TRUE(pool->registeredNodeMaterials.count("2|" + id + ".tree"));
}

TEST_F(MaterialPoolTest, ANodeAskingAgainDoesNotSubscribeAgain) {
    stub->Put("tree");
    Node* a = MakeNode(1);
    int calls = 0;
    // The picture is already in the stub, so the handler has run by the time Register returns and
    // the count is 1.
    pool->Register(Of(a), std::string_view("Default"), "tree", "", [&](engine::Material*) { ++calls; });
    EXPECT_EQ(Subscriptions(a), 1);
    EXPECT_EQ(calls, 1);
    int later = 0;
    pool->Register(Of(a), std::string_view("Default"), "tree", "", [&](engine::Material*) { ++later; });
    EXPECT_EQ(Subscriptions(a), 1);
    // The release calls the kept handler once more, taking calls from 1 to 2. That later is still
    // 0 shows that the second handler was neither called at its Register nor stored.
    stub->Release("tree");
    EXPECT_EQ(calls, 2) << "the first handler stays";
    EXPECT_EQ(later, 0) << "the second is not kept";
}

TEST_F(MaterialPoolTest, SecondPictureSlot) {
    auto main = stub->Put("page");
    auto second = stub->Put("text");
    Node* a = MakeNode(1);
    engine::Material* mirrored = pool->Register(Of(a), std::string_view("TwoLayers"), "page", "", nullptr);
    EXPECT_EQ(mirrored->mainTexture(), main.get());
    EXPECT_EQ(mirrored->GetTexture("_SecondTex"), main.get()) << "no second key: the picture fills both slots";
    // Same shader and first key as the mirrored material, but the second key makes it a separate
    // one, so filling its second slot leaves the first material alone.
    engine::Material* layered = pool->Register(Of(a), std::string_view("TwoLayers"), "page", "text", nullptr);
    EXPECT_EQ(layered->mainTexture(), main.get());
    EXPECT_EQ(layered->GetTexture("_SecondTex"), second.get());
    engine::Material* plain = pool->Register(Of(a), std::string_view("Default"), "page", "", nullptr);
    EXPECT_EQ(plain->GetTexture("_SecondTex"), nullptr) << "a shader without the slot gets nothing there";
}

TEST_F(MaterialPoolTest, AReleasedPictureLeavesTheSharedMaterialBlank) {
    stub->Put("tree");
    // The handler is null, so the blanking checked below cannot depend on the asker doing
    // anything. The material itself outlives its picture and m stays usable.
    engine::Material* m = pool->Register(Of(MakeNode(1)), std::string_view("Default"), "tree", "", nullptr);
    ASSERT_NE(m->mainTexture(), nullptr);
    stub->Release("tree");
    EXPECT_EQ(m->mainTexture(), nullptr);
}

TEST_F(MaterialPoolTest, ShaderNames) {
    struct Case {
        const char* name;
        bool sceneForm;
        // Optional, because a missing name and an empty one are different input: the node form
        // falls back to Default only for the missing one, the scene form for both.
        std::optional<std::string_view> shader;
        const char* found;  // nullptr: none, with the log line
        const char* log;
    };
    const Case cases[] = {
        {"no name means Default", false, std::nullopt, "ViziVuzuza/Default", nullptr},
        {"an empty name stays empty", false, std::string_view(""), nullptr, "Shader not found: ViziVuzuza/"},
        {"an unknown family", false, std::string_view("Nope"), nullptr, "Shader not found: ViziVuzuza/Nope"},
        {"scenes: empty means Default", true, std::string_view(""), "ViziVuzuza/Default", nullptr},
        {"scenes: no name means Default", true, std::nullopt, "ViziVuzuza/Default", nullptr},
        {"scenes: an unknown family", true, std::string_view("Nope"), nullptr, "Shader not found: ViziVuzuza/Nope"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, since both unknown families expect the same message and one
        // must not pass on the other's.
        engine::LogCapture log;
        // The scene form has no second picture key. Nothing was put under "tree", yet the cases
        // with a known shader expect a material: a picture that is not there does not make
        // Register return null.
        engine::Material* m = c.sceneForm ? pool->Register(Of(scene), c.shader, "tree", nullptr)
                                          : pool->Register(Of(MakeNode(1)), c.shader, "tree", "", nullptr);
        if (c.found) {
            ASSERT_NE(m, nullptr) << c.name;
            EXPECT_EQ(m->shader()->name(), c.found) << c.name;
        } else {
            EXPECT_EQ(m, nullptr) << c.name;
            EXPECT_TRUE(log.Contains(c.log)) << c.name;
        }
    }
}

TEST_F(MaterialPoolTest, SceneFormSubscribesTheSceneAndPassesItsUserData) {
    auto picture = stub->Put("backdrop");
    std::vector<int> seen;
    // The 7 is handed back to the handler as its second argument, so one handler can serve several
    // requests and tell them apart.
    engine::Material* m = pool->Register<int>(Of(scene), std::string_view("Default"), "backdrop",
                                              std::function<void(engine::Material*, int)>(
                                                  [&](engine::Material*, int data) { seen.push_back(data); }),
                                              7);
    EXPECT_EQ(m->mainTexture(), picture.get());
    EXPECT_EQ(seen, std::vector<int>{7});
    EXPECT_EQ(Subscriptions(scene), 1);
    EXPECT_TRUE(pool->registeredNodeMaterials.count(
        "100|" + std::to_string(engine::Shader::Find("ViziVuzuza/Default")->GetInstanceID()) + ".backdrop"));
}

TEST_F(MaterialPoolTest, RemoveAllDestroysThePooledMaterials) {
    // A handle instead of a plain pointer, because the material is destroyed further down and the
    // handle can still be asked whether its object lives.
    engine::Handle<engine::Material> m(pool->Register(Of(MakeNode(1)), std::nullopt, "tree", "", nullptr));
    ASSERT_TRUE(m);
    pool->RemoveAll();
    EXPECT_FALSE(m);
    EXPECT_TRUE(pool->materials.empty());
    // The registrations must go with the materials: an entry left behind would describe an asker
    // of a material that no longer exists.
    EXPECT_TRUE(pool->registeredNodeMaterials.empty());
}

}  // namespace
