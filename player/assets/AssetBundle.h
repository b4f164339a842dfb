#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/image/TextureFormat.h"
#include "player/assets/AssetContent.h"
#include "player/assets/AssetsManager.h"

namespace engine {
class ZipReader;
}

namespace ViziVuzuza {

// A loaded ".bundle" of a book package: a zip archive whose members are "assets/files/" + file
// name. Each member is decoded once, by the kind its name resolved to, and kept until the bundle is
// unloaded, which also destroys every asset loaded from it.
class AssetBundle {
public:
    static constexpr const char* kMemberPrefix = "assets/files/";
    // A member cannot grow beyond this when read.
    static constexpr uint64_t kMaxMemberBytes = uint64_t(256) << 20;

    // nullptr (and a log line) when the bytes are not a zip archive.
    static std::unique_ptr<AssetBundle> FromBytes(std::vector<uint8_t> bytes, const std::string& name);
    ~AssetBundle();

    const std::string& name() const { return name_; }
    bool Contains(const std::string& assetName) const;
    // How many assets the bundle holds under kMemberPrefix.
    size_t MemberCount() const;
    // The member's content, decoded on first use; nullopt when the bundle has no such member.
    std::optional<AssetContent> LoadAsset(const std::string& assetName, AssetsManager::Type type,
                                          std::optional<engine::TextureFormat> format = std::nullopt);
    // Closes the archive; with unloadAllLoadedObjects the assets loaded from it are destroyed.
    void Unload(bool unloadAllLoadedObjects);

private:
    AssetBundle() = default;
    std::string name_;
    std::unique_ptr<engine::ZipReader> reader_;
    std::map<std::string, AssetContent> loaded_;
};

}  // namespace ViziVuzuza
