#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Material;
class Object;
class Shader;
class Texture2D;
}  // namespace engine

namespace ViziVuzuza {

class AssetsManager;

// Shared materials of the open book: one per shader and texture keys, owned here. Each node that
// asks keeps its own texture subscriptions (in its scene's scope), so the shared texture is there
// whenever any scene holding such a node is loaded. Askers are known by their object and record
// id, not by their place in the book.
class MaterialPool : public engine::Behaviour {
public:
    static constexpr const char* kShaderPrefix = "ViziVuzuza/";
    static constexpr const char* kSecondTexture = "_SecondTex";

    using OnUpdate = std::function<void(engine::Material*)>;
    // Who asks: the object the texture subscriptions belong to (their scope follows it) and the
    // record id its registrations are counted under.
    struct Owner {
        const engine::Object* subscriber = nullptr;
        int32_t recordId = 0;
    };

    std::vector<engine::Shader*> shaders;
    std::unordered_map<std::string, std::unique_ptr<engine::Material>> materials;  // by pool key
    std::set<std::string> registeredNodeMaterials;  // record id + "|" + pool key
    // Where textures come from, set by the player; without one, materials stay untextured.
    AssetsManager* assetsManager = nullptr;

    // The shared material for the node's shader family and keys, subscribing the node to its
    // textures; none (with an error log) when the shader does not exist. No shader name means
    // "Default"; an empty secondary key means none. A node that asks again for the same material
    // gets it back without a second subscription, and its new onUpdate is not kept.
    engine::Material* Register(const Owner& node, std::optional<std::string_view> shaderName,
                               const std::string& mainKey, const std::string& secondaryKey, OnUpdate onUpdate);
    template <class T>
    engine::Material* Register(const Owner& node, std::optional<std::string_view> shaderName,
                               const std::string& mainKey, const std::string& secondaryKey,
                               std::function<void(engine::Material*, T)> onUpdate, T userData) {
        return Register(node, shaderName, mainKey, secondaryKey,
                        onUpdate ? OnUpdate([onUpdate, userData](engine::Material* m) { onUpdate(m, userData); })
                                 : OnUpdate());
    }
    // The scene-level form: the scene subscribes; no secondary texture. An empty name also means
    // "Default".
    engine::Material* Register(const Owner& scene, std::optional<std::string_view> shaderName,
                               const std::string& mainKey, OnUpdate onUpdate);
    template <class T>
    engine::Material* Register(const Owner& scene, std::optional<std::string_view> shaderName,
                               const std::string& mainKey, std::function<void(engine::Material*, T)> onUpdate,
                               T userData) {
        return Register(scene, shaderName, mainKey,
                        onUpdate ? OnUpdate([onUpdate, userData](engine::Material* m) { onUpdate(m, userData); })
                                 : OnUpdate());
    }

    // Destroys every pooled material and forgets every registration.
    void RemoveAll();

    // The key materials are pooled under.
    static std::string PoolKey(const engine::Shader& shader, const std::string& mainKey,
                               const std::string& secondaryKey);

    MaterialPool();
    ~MaterialPool() override;

    void OnDestroy() override;

    // The book shader of a family ("Default" is "ViziVuzuza/Default"); none, with an error log, when
    // there is no such shader.
    static engine::Shader* FindShader(const std::string& family);

private:
    engine::Material* Share(engine::Shader* shader, const std::string& poolKey);
    // The pooled material under poolKey, and whether the record `ownerId` registers for it for the
    // first time (only then are its textures subscribed).
    std::pair<engine::Material*, bool> Claim(int32_t ownerId, engine::Shader* shader, const std::string& poolKey);
};

}  // namespace ViziVuzuza
