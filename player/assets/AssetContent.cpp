#include "player/assets/AssetContent.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "foundation/data/BOR.h"
#include "foundation/data/LZF.h"

namespace ViziVuzuza {

namespace {

std::string ExtensionOf(const std::string& filename) {
    const size_t dot = filename.rfind('.');
    return dot == std::string::npos ? std::string() : filename.substr(dot + 1);
}

}  // namespace

AssetContent AssetContent::FromPicture(engine::ImageDecodeResult decoded, const std::string& filename) {
    AssetContent content;
    if (!decoded.ok()) {
        engine::Log::Warning("Texture2D.Decode: " + std::string(engine::ImageErrorName(decoded.error)) + " (" +
                             decoded.message + ")");
        engine::Log::Error("Cannot decode image " + filename + ": " + std::string(engine::ImageErrorName(decoded.error)));
        return content;
    }
    auto texture = std::make_shared<engine::Texture2D>(std::move(decoded.image));
    texture->name = filename;
    // A picture is drawn once across its mesh; repeating would bleed each edge into the
    // opposite one (a strip of the bottom colour along the top of a full-screen page).
    texture->SetWrapMode(engine::TextureWrapMode::Clamp);
    // Book pictures are only drawn: the CPU copy may go once the backend has them.
    texture->Apply(false, true);
    content.asset = std::move(texture);
    return content;
}

AssetContent AssetContent::Decode(AssetsManager::Type type, std::vector<uint8_t> bytes, const std::string& filename,
                                  std::optional<engine::TextureFormat> format) {
    using Type = AssetsManager::Type;
    AssetContent content;
    switch (type) {
        case Type::Binary:
            content.data = std::make_shared<ByteArray>(std::move(bytes));
            break;
        case Type::Image:
        case Type::ExternalImage: {
            engine::ImageDecodeOptions options;
            options.format = format;
            // Cut-outs are drawn filtered over the page: their clear pixels take the edge's colour.
            options.bleedIntoTransparent = true;
            content = FromPicture(engine::ImageCodec::Decode(bytes, options), filename);
            break;
        }
        case Type::Audio:
        case Type::ExternalAudio: {
            std::string error;
            std::shared_ptr<engine::AudioClip> clip =
                engine::AudioClip::LoadFromMemory(std::move(bytes), filename, ExtensionOf(filename), false, &error);
            if (!clip) {
                engine::Log::Error("Cannot decode audio " + filename + ": " + error);
                break;
            }
            content.asset = clip;
            break;
        }
        case Type::LZFCompressedData: {
            const EncodeResult plain = LZF::Decompress(bytes);
            if (!plain) {
                engine::Log::Error("Cannot decompress " + filename + ": " + plain.Message());
                break;
            }
            DecodeResult decoded = BOR::Decode(plain.value);
            if (!decoded) {
                engine::Log::Error("Cannot decode " + filename + ": " + decoded.Message());
                break;
            }
            content.objectData = std::move(decoded.value);
            break;
        }
        case Type::Bundle:
        case Type::Unknown:
            break;
    }
    return content;
}

}  // namespace ViziVuzuza
