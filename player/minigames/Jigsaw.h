#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "foundation/data/Value.h"

namespace engine {
class AudioClip;
class Canvas;
class Material;
class RawImage;
class RectTransform;
class Texture2D;
}  // namespace engine
class AnimatedHorizontalLayoutGroup;
class CustomScrollRect;

namespace ViziVuzuza {
class AudioManager;
class Scene;
}

namespace ViziVuzuza::Popups::Jigsaw {

class Piece;

// The jigsaw board: the picture, the board rectangle that takes lifted and placed pieces, and
// either a scrolling strip of waiting pieces under the picture (strip mode) or the pieces spread
// along the four sides of a frame around it (place-around mode). It reports completion when
// every piece lies on its place. Lifecycle: Create (pieces, shuffled) -> enable (the strip is
// sized) -> drags -> the last snap: the completion -> disable (every piece goes).
class Jigsaw : public engine::Behaviour {
public:
    static constexpr float PictureLift = 93;  // the picture's height above the centre in strip mode
    static constexpr float SCALE = 0.026f;     // world units per design unit: picture and strip fit the view

    // The board's objects in the popup scene: the canvas, the picture with a canvas of its own,
    // the board rectangle and the strip (a scroll view with a canvas of its own and a row layout).
    static Jigsaw* Build(Scene& scene);

    engine::RectTransform* board = nullptr;
    engine::RawImage* image = nullptr;
    engine::Canvas* imageCanvas = nullptr;
    engine::RectTransform* panelContent = nullptr;
    CustomScrollRect* panelScrollRect = nullptr;
    engine::Canvas* panelCanvas = nullptr;
    AnimatedHorizontalLayoutGroup* panelHorizontalLayout = nullptr;
    engine::Canvas* jigsawCanvas = nullptr;
    AudioManager* audioManager = nullptr;
    std::vector<Piece*> pieces;  // cut order; shuffled in place-around mode
    std::shared_ptr<engine::AudioClip> pickAudio, matchAudio, rotationAudio;
    bool placeAround = false;
    std::function<void()> onComplete;
    bool sizeUpdated = false;

    // Builds the board for one showing from the scene record and the cut data, with one material
    // per atlas. A board without cut data, without a list of pieces or with fewer materials than
    // the cut data's atlases is refused (`error` says why). A piece whose atlas, shape entry or
    // geometry is unusable is left out with a log line naming it.
    bool Create(const Hashtable& record, engine::Texture2D* image, const TablePtr& data,
                const std::vector<engine::Material*>& atlasMaterials, std::function<void()> onComplete,
                std::string* error = nullptr);
    // Centres one side's run of pieces on the side's midpoint; the run is emptied.
    static void AlignLine(std::vector<Piece*>& line, bool horizontal);
    void CheckCompletion();
    void SetSortingOrder(int sortingOrder);
    // After a drop off the strip: a strip scrolled past its end comes back.
    void CatchUpStrip();
    AudioManager* Audio() const { return audioManager; }

    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void DestroyPieces();
    void PlaceAround();
    float padding_ = 0;  // the record's extra distance of the place-around rows
};

}  // namespace ViziVuzuza::Popups::Jigsaw
