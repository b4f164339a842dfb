#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/MaskableGraphic.h"
#include "foundation/data/Value.h"
#include "player/minigames/SoundSlot.h"

namespace engine {
class RectTransform;
}

namespace ViziVuzuza::Popups::Jigsaw {

class Jigsaw;

// One jigsaw piece: a quad cut out of the picture through its shape in a mask atlas. It waits in
// the strip (or on its slot around the picture); a drag upward lifts it out of the strip, a
// sideways one scrolls the strip; a drop within 92 units of its place snaps it there for good,
// any other drop sends it back.
class Piece : public engine::MaskableGraphic,
              public engine::IBeginDragHandler,
              public engine::IDragHandler,
              public engine::IEndDragHandler {
public:
    static constexpr float SnapDistance = 92;

    Jigsaw* jigsaw = nullptr;
    std::vector<DataVector3> vertices;  // the quad's corners about the centre, 100 board units each
    std::vector<DataVector2> uv0;       // the piece's part of the picture
    std::vector<DataVector2> uv1;       // the shape in its mask atlas
    int32_t x = 0, y = 0;               // its place on the board
    int32_t width = 0, height = 0;
    ByteArrayPtr opaqueData;
    bool placed = false;
    bool picked = false;
    SoundSlot matchAudioSource, pickAudioSource, rotationAudioSource;
    engine::Vector3 sizeOnPanel{0, 0, 0};
    bool dragPick = true;
    bool dragging = false;
    engine::Vector2 initialPosition;

    bool OnPanel() const { return onPanel_; }
    void SetOnPanel(bool value) { onPanel_ = value; }
    engine::RectTransform* rect() const;
    // The mask atlas: the main texture of the piece's material.
    engine::Texture* mainTexture() const override;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnDisable() override;

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    // The handlers of kind T on every ancestor, nearest first (the strip's scrolling).
    template <class T, class F>
    void DoForParents(F&& action);
    void TweenSize(engine::Vector2 to, float time);
    void BackToStrip();
    bool onPanel_ = true;
};

}  // namespace ViziVuzuza::Popups::Jigsaw
