#pragma once

// An asset manager holding pictures made in memory, so shared materials and meshes can be tested
// without a book package: subscribers are scoped by their scene's record id.

#include <memory>
#include <string>

#include "engine/core/Entity.h"
#include "engine/render/Texture2D.h"
#include "player/BaseBehaviour.h"
#include "player/Scene.h"
#include "player/assets/AssetsManager.h"

namespace render_test {

class BookAssetsStub {
public:
    // Uses the asset manager already on the entity (a player's), else adds one.
    explicit BookAssetsStub(engine::Entity* on) {
        assets = on->GetBehaviour<ViziVuzuza::AssetsManager>();
        if (!assets) assets = on->AddBehaviour<ViziVuzuza::AssetsManager>();
        if (assets->hooks.scopeOf) return;
        assets->hooks.scopeOf = [](const engine::Object* subscriber) -> int32_t {
            auto* b = dynamic_cast<const ViziVuzuza::BaseBehaviour*>(subscriber);
            return b && b->scene ? b->scene->id : (b ? b->id : -1);
        };
    }

    // A picture of one colour under the key; subscribers that come later receive it at once.
    std::shared_ptr<engine::Texture2D> Put(const std::string& key, engine::Color color = {1, 1, 1, 1}, int size = 4) {
        auto texture = std::make_shared<engine::Texture2D>(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) texture->SetPixel(x, y, color);
        texture->Apply();
        PutAsset(key, ViziVuzuza::AssetsManager::Type::Image, texture);
        return texture;
    }
    // Any loaded content under the key.
    template <class T>
    void PutAsset(const std::string& key, ViziVuzuza::AssetsManager::Type type, std::shared_ptr<T> asset) {
        auto resource = std::make_shared<ViziVuzuza::AssetsManager::Resource>();
        resource->key = key;
        resource->type = type;
        resource->asset = std::move(asset);
        resource->loaded = true;
        assets->resources[key] = resource;
    }
    // The key's content goes; its subscribers receive none.
    void Release(const std::string& key) { assets->Unload(assets->resources.at(key)); }

    ViziVuzuza::AssetsManager* assets = nullptr;
};

}  // namespace render_test
