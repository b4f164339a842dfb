#pragma once

#include <memory>

#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

// Draws a sprite: stretched over the rectangle (Simple), as a nine-slice whose corners keep their
// size (Sliced), or cut to a fraction of the rectangle (Filled, for progress bars).
class UIImage : public MaskableGraphic, public ILayoutElement, public ICanvasRaycastFilter {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1 };

    UIImage() = default;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    // Drawn instead of `sprite` while set (sprite-swap transitions use it).
    const std::shared_ptr<Sprite>& overrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(std::shared_ptr<Sprite> sprite);
    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite_ ? overrideSprite_ : sprite_; }
    Type type() const { return type_; }
    void SetType(Type t);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v);
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool v);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);
    // 0 fills from the left or bottom, 1 from the right or top.
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int v);
    // Hits need at least this alpha under the pointer (0: the whole rectangle takes hits).
    float alphaHitTestMinimumThreshold = 0;

    Texture* mainTexture() const override;
    // Sprite pixels per rectangle unit on this image's canvas.
    float pixelsPerUnit() const;
    void SetNativeSize();

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return 0; }
    float minHeight() const override { return 0; }
    float preferredWidth() const override;
    float preferredHeight() const override;
    float flexibleWidth() const override { return -1; }
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;
    std::unique_ptr<Behaviour> Clone() const override { return std::unique_ptr<Behaviour>(new UIImage(*this)); }

protected:
    UIImage(const UIImage& other) = default;
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Sprite* S() const { return activeSprite().get(); }
    void Simple(VertexHelper& vh);
    void Sliced(VertexHelper& vh);
    void Filled(VertexHelper& vh);

    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
};

}  // namespace engine
