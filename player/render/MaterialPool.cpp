/*
 * Hands out one material per pool key and feeds the key's textures into it. Register finds the
 * shader, builds the key and lets Claim say whether this record asks for the first time; only then
 * does it subscribe to the textures, and the callbacks write them into the material as they
 * arrive. The material map and the set of registrations belong together, so RemoveAll empties
 * both. The callbacks hold handles rather than owning pointers, so a texture that arrives after
 * its material is gone is dropped.
 */
#include "player/render/MaterialPool.h"

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "player/assets/AssetsManager.h"
#include "player/render/BookShaders.h"

namespace ViziVuzuza {

MaterialPool::MaterialPool() = default;

MaterialPool::~MaterialPool() = default;

void MaterialPool::OnDestroy() {
    RemoveAll();
}

// Shader instance 12 with keys "a" and "b" gives "12.a.b"; with an empty second key it gives
// "12.a".
std::string MaterialPool::PoolKey(const engine::Shader& shader, const std::string& mainKey,
                                  const std::string& secondaryKey) {
    std::string key = std::to_string(shader.GetInstanceID()) + "." + mainKey;
    if (!secondaryKey.empty()) key += "." + secondaryKey;
    return key;
}

engine::Shader* MaterialPool::FindShader(const std::string& family) {
    BookShaders::Register();
    std::string name = kShaderPrefix + family;
    engine::Shader* shader = engine::Shader::Find(name);
    if (!shader) engine::Log::Error("Shader not found: " + name);
    return shader;
}

engine::Material* MaterialPool::Share(engine::Shader* shader, const std::string& poolKey) {
    auto found = materials.find(poolKey);
    if (found != materials.end()) return found->second.get();
    auto material = std::make_unique<engine::Material>(shader);
    material->name = poolKey;
    // Taken before the map becomes the owner. The pointer stays good while the map grows, since
    // only the unique_ptr is moved, never the material.
    engine::Material* raw = material.get();
    materials.emplace(poolKey, std::move(material));
    return raw;
}

std::pair<engine::Material*, bool> MaterialPool::Claim(int32_t ownerId, engine::Shader* shader,
                                                      const std::string& poolKey) {
    // Record 7 asking for "12.a" is noted as "7|12.a", so two records sharing one material each
    // get their own first time.
    const std::string entry = std::to_string(ownerId) + "|" + poolKey;
    auto found = materials.find(poolKey);
    // Both tests are needed: a material made for another record does not mean that this one has
    // subscribed.
    if (found != materials.end() && registeredNodeMaterials.count(entry)) return {found->second.get(), false};
    engine::Material* material = Share(shader, poolKey);
    registeredNodeMaterials.insert(entry);
    return {material, true};
}

engine::Material* MaterialPool::Register(const Owner& node, std::optional<std::string_view> shaderName,
                                         const std::string& mainKey, const std::string& secondaryKey,
                                         OnUpdate onUpdate) {
    // Without a subscriber the texture subscriptions would have no owner, so the pool is left
    // untouched.
    if (!node.subscriber) return nullptr;
    engine::Shader* shader = FindShader(std::string(shaderName.value_or("Default")));
    if (!shader) return nullptr;
    const auto [material, first] = Claim(node.recordId, shader, PoolKey(*shader, mainKey, secondaryKey));
    if (!first) return material;
    AssetsManager* assets = assetsManager;
    if (!assets) return material;

    engine::Handle<engine::Material> weak(material);
    // A shader with two texture slots but only one key gets the main picture in both.
    const bool mirrorToSecond = secondaryKey.empty() && shader->HasProperty(kSecondTexture);
    assets->Register<engine::Texture2D>(
        node.subscriber, mainKey, [weak, mirrorToSecond, onUpdate](const std::shared_ptr<engine::Texture2D>& texture) {
            engine::Material* m = weak.get();
            if (!m) return;
            m->SetMainTexture(texture.get());
            if (mirrorToSecond) m->SetTexture(kSecondTexture, texture.get());
            if (onUpdate) onUpdate(m);
        });
    // The two textures arrive independently, so onUpdate runs for each arrival and must cope with
    // the other slot not being filled yet.
    if (!secondaryKey.empty()) {
        assets->Register<engine::Texture2D>(
            node.subscriber, secondaryKey, [weak, onUpdate](const std::shared_ptr<engine::Texture2D>& texture) {
                engine::Material* m = weak.get();
                if (!m) return;
                m->SetTexture(kSecondTexture, texture.get());
                if (onUpdate) onUpdate(m);
            });
    }
    return material;
}

engine::Material* MaterialPool::Register(const Owner& scene, std::optional<std::string_view> shaderName,
                                         const std::string& mainKey, OnUpdate onUpdate) {
    if (!scene.subscriber) return nullptr;
    std::string family(shaderName.value_or("Default"));
    // value_or replaces only a missing name; an empty one would look for the bare prefix.
    if (family.empty()) family = "Default";
    engine::Shader* shader = FindShader(family);
    if (!shader) return nullptr;
    const auto [material, first] = Claim(scene.recordId, shader, PoolKey(*shader, mainKey, std::string()));
    if (!first) return material;
    AssetsManager* assets = assetsManager;
    if (!assets) return material;

    engine::Handle<engine::Material> weak(material);
    assets->Register<engine::Texture2D>(
        scene.subscriber, mainKey, [weak, onUpdate](const std::shared_ptr<engine::Texture2D>& texture) {
            engine::Material* m = weak.get();
            if (!m) return;
            m->SetMainTexture(texture.get());
            if (onUpdate) onUpdate(m);
        });
    return material;
}

// Ends every material pointer handed out so far. With the registrations gone too, the next
// Register subscribes afresh.
void MaterialPool::RemoveAll() {
    materials.clear();
    registeredNodeMaterials.clear();
}

}  // namespace ViziVuzuza
