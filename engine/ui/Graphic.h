#pragma once

#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/ICanvasElement.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class Camera;
class Canvas;

// Something a canvas draws: it fills a mesh in its rectangle's local space (OnPopulateMesh) when
// its vertices are marked dirty, and draws it with its material and main texture. It can take
// pointer hits over its rectangle.
class Graphic : public UIBehaviour, public ICanvasElement {
public:
    Graphic();
    ~Graphic() override;

    const Color& color() const { return color_; }
    virtual void SetColor(const Color& c);
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    // The material set on the graphic, or the default UI material.
    Material* material() const;
    void SetMaterial(Material* material);
    static Material* defaultGraphicMaterial();
    // The texture drawn: white unless a kind of graphic says otherwise.
    virtual Texture* mainTexture() const;
    // A copy of the material with the main texture set, drawn by the canvas.
    Material* materialForRendering();

    Canvas* canvas() const;
    // Drawing order within its canvas (bottom first), -1 when not drawn.
    int depth() const { return depth_; }
    void SetDepth(int d) { depth_ = d; }
    // The mesh as last built (empty until the first canvas update after a change).
    const Mesh* renderMesh() const { return &mesh_; }

    virtual void SetAllDirty();
    virtual void SetLayoutDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    bool verticesDirty() const { return verticesDirty_; }

    // The rectangle, snapped to whole pixels on screen canvases.
    Rect GetPixelAdjustedRect() const;
    // Hit test once the rectangle test passed: canvas groups and raycast filters above may refuse.
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // Fades a tint multiplied into the colour (the selectable transitions use it).
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    const Color& tint() const { return tint_; }

    // Builds the mesh now when dirty (the canvas update calls this).
    void Rebuild(CanvasUpdate executing) override;
    Transform* elementTransform() const override;
    bool IsDestroyed() const override { return UIBehaviour::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;
    void OnCanvasGroupChanged() override { SetVerticesDirty(); }

protected:
    Graphic(const Graphic& other);
    // Fills the mesh: by default a quad over the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();

    Color color_{1, 1, 1, 1};
    bool raycastTarget_ = true;
    Handle<Material> material_;
    VertexHelper vertexHelper_;

private:
    void Register();

    Mesh mesh_;
    std::unique_ptr<Material> renderMaterial_;
    const Material* renderBase_ = nullptr;
    uint64_t renderBaseVersion_ = 0;
    Texture* renderTexture_ = nullptr;
    bool verticesDirty_ = true;
    bool materialDirty_ = true;
    int depth_ = -1;

    // Colour fade
    Color tint_{1, 1, 1, 1};
    Color tintFrom_{1, 1, 1, 1};
    Color tintTo_{1, 1, 1, 1};
    float tintTime_ = 0;
    float tintDuration_ = 0;
    bool tintRealtime_ = false;
    bool tinting_ = false;
};

}  // namespace engine
