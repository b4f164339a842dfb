/*
 * Opens a zip archive held in memory and turns its members into decoded content on request,
 * keeping each result in loaded_ so that later requests reuse it. FromBytes is the way in and
 * gives a bundle only once the reader has opened the bytes. Unload drops both the cache and the
 * reader, after which the bundle answers as if it were empty.
 */
#include "player/assets/AssetBundle.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/platform/ZipReader.h"

namespace ViziVuzuza {

std::unique_ptr<AssetBundle> AssetBundle::FromBytes(std::vector<uint8_t> bytes, const std::string& name) {
    std::string error;
    std::unique_ptr<engine::ZipReader> reader = engine::ZipReader::Open(std::move(bytes), &error);
    if (!reader) {
        engine::Log::Error("Cannot open bundle " + name + ": " + error);
        return nullptr;
    }
    std::unique_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->name_ = name;
    bundle->reader_ = std::move(reader);
    return bundle;
}

AssetBundle::~AssetBundle() { Unload(true); }

bool AssetBundle::Contains(const std::string& assetName) const { return reader_ && reader_->Contains(assetName); }

size_t AssetBundle::MemberCount() const {
    if (!reader_) return 0;
    size_t count = 0;
    // The size test leaves out an entry that is the bare 13-character prefix, such as a zip folder
    // entry.
    for (const std::string& entry : reader_->Names())
        if (entry.size() > std::string_view(kMemberPrefix).size() && entry.rfind(kMemberPrefix, 0) == 0) count++;
    return count;
}

std::optional<AssetContent> AssetBundle::LoadAsset(const std::string& assetName, AssetsManager::Type type,
                                                   std::optional<engine::TextureFormat> format) {
    // The cache is keyed by name alone, so type and format matter only on the first load of a
    // member.
    auto found = loaded_.find(assetName);
    if (found != loaded_.end()) return found->second;
    if (!Contains(assetName)) return std::nullopt;
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = reader_->Read(assetName, kMaxMemberBytes, &error);
    if (!bytes) {
        engine::Log::Error("Cannot read " + assetName + " from bundle " + name_ + ": " + error);
        return std::nullopt;
    }
    AssetContent content = AssetContent::Decode(type, std::move(*bytes), assetName, format);
    loaded_.emplace(assetName, content);
    return content;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects) {
        // Clips are destroyed outright even if others still hold them; other kinds only lose the
        // bundle's reference.
        for (auto& [name, content] : loaded_) {
            if (auto clip = std::dynamic_pointer_cast<engine::AudioClip>(content.asset)) clip->Destroy();
        }
    }
    loaded_.clear();
    reader_.reset();
}

}  // namespace ViziVuzuza
