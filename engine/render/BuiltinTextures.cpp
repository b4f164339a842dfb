#include "engine/render/BuiltinTextures.h"

#include <map>
#include <memory>
#include <string>

#include "engine/image/BuiltinImages.h"
#include "engine/render/Texture2D.h"

namespace engine {

Texture2D* BuiltinTextures::Get(std::string_view name) {
    // Leaked on purpose: textures handed out here outlive every material that points at them.
    static auto* textures = new std::map<std::string, std::unique_ptr<Texture2D>, std::less<>>();
    auto it = textures->find(name);
    if (it != textures->end()) return it->second.get();
    const Image* image = BuiltinImages::Find(name);
    if (!image) return nullptr;
    auto texture = std::make_unique<Texture2D>(*image);
    texture->name = std::string(name);
    Texture2D* raw = texture.get();
    textures->emplace(std::string(name), std::move(texture));
    return raw;
}

}  // namespace engine
