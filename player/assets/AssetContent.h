#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/TextureFormat.h"
#include "foundation/data/Value.h"
#include "player/assets/AssetsManager.h"

namespace ViziVuzuza {

// What one asset file turns into, by kind: raw bytes, a texture, an audio clip or a data tree.
// Bytes that do not decode give no content and one log line naming the file.
struct AssetContent {
    std::shared_ptr<engine::Object> asset;
    ByteArrayPtr data;
    Value objectData;

    bool empty() const { return !asset && !data && objectData.IsNull(); }

    // format: the texture format a key asks for (images of kind ExternalImage); none keeps what the
    // file holds.
    static AssetContent Decode(AssetsManager::Type type, std::vector<uint8_t> bytes, const std::string& filename,
                               std::optional<engine::TextureFormat> format = std::nullopt);
    // A decoded picture as a texture for drawing (main thread), or, when it did not decode, no
    // content and the log lines that name the file.
    static AssetContent FromPicture(engine::ImageDecodeResult decoded, const std::string& filename);
};

}  // namespace ViziVuzuza
