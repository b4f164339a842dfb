#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/MaskableGraphic.h"

namespace engine {

// Draws any texture (render textures included) over its rectangle, showing the part `uvRect`
// selects.
class RawImage : public MaskableGraphic {
public:
    RawImage() = default;

    Texture* texture() const { return texture_.get(); }
    void SetTexture(Texture* texture);
    const Rect& uvRect() const { return uvRect_; }
    void SetUVRect(const Rect& r);
    Texture* mainTexture() const override;
    // The rectangle takes the texture's size (times the uv rectangle's).
    void SetNativeSize();

    std::unique_ptr<Behaviour> Clone() const override { return std::unique_ptr<Behaviour>(new RawImage(*this)); }

protected:
    RawImage(const RawImage& other) = default;
    void OnPopulateMesh(VertexHelper& vh) override;

    Handle<Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
