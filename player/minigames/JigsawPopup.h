#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "player/minigames/BasePopup.h"
#include "player/render/RenderOrder.h"

namespace engine {
class AudioClip;
class Texture2D;
}  // namespace engine

namespace ViziVuzuza::Popups {

namespace Jigsaw {
class Jigsaw;
}

// The jigsaw game ("jigsaw"): the picture, the three sounds, and the cut set "jigsaw_type" (its
// cut data and mask atlases, found by key in the book's asset table), handed to the jigsaw board
// with one material per atlas each time the popup shows.
class JigsawPopup : public BasePopup {
public:
    static constexpr const char* PieceShader = "ViziVuzuza/JigsawPiece";

    std::string jigsawType;
    TablePtr data;  // the cut data
    std::shared_ptr<engine::Texture2D> image;
    std::vector<std::shared_ptr<engine::Texture2D>> atlases;
    std::vector<std::unique_ptr<engine::Material>> atlasMaterials;
    std::shared_ptr<engine::AudioClip> pickAudio, matchAudio, rotationAudio;
    std::unique_ptr<RenderOrder> renderOrder5, renderOrder10;

    // The asset keys of a cut set.
    static std::string DataKey(const std::string& type) { return "jigsaw/" + type + "/data"; }
    static std::string AtlasKey(const std::string& type, int index) { return "jigsaw/" + type + "/" + std::to_string(index); }

    void Initialize() override;
    void PreparePlaying() override;
    void StopPlaying() override;
    void UpdateRenderOrder(int sortingOrder) override;

    Jigsaw::Jigsaw* board() const { return board_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void RegisterShader();
    Jigsaw::Jigsaw* board_ = nullptr;
};

}  // namespace ViziVuzuza::Popups
