#pragma once

#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawSource.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;

// The root of a UI tree: it sizes and places its rectangle for the screen (overlay or in front of
// a camera) or leaves it in the world, and hands the graphics below it to the render system in
// hierarchy order (later siblings draw on top). A canvas below another draws as part of it unless
// it overrides sorting, in which case it is a source of its own with its own sorting order.
class Canvas : public UIBehaviour, public DrawSource {
public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    // The camera of a camera-space canvas (and the event camera of a world-space one).
    Camera* worldCamera() const { return worldCamera_.get(); }
    void SetWorldCamera(Camera* camera);
    float planeDistance = 100;
    float referencePixelsPerUnit = 100;

    // Screen canvases: canvas units per screen pixel (set by a CanvasScaler or by hand).
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float f) { scaleFactor_ = f > 0 ? f : 1; }

    int sortingOrder() const;
    void SetSortingOrder(int order);
    int sortingLayerID() const;
    void SetSortingLayerID(int id);
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool v);

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas whose draws this one's graphics are part of: itself when root or overriding.
    Canvas* sortingCanvas() const;
    // The nearest enabled canvas at or above an entity.
    static Canvas* FindFor(const Entity* entity);

    // The camera that sees this canvas for pointer events: none for overlays.
    Camera* eventCamera() const;

    // Graphics drawn by this canvas in the last update, bottom first.
    const std::vector<Graphic*>& orderedGraphics() const { return ordered_; }
    // Walks the canvas tree in drawing order: active graphics, skipping canvases of their own.
    void CollectGraphics(std::vector<Graphic*>& out) const;

    // Places every screen canvas for the current screen size (before each layout update).
    static void UpdateScreenCanvases();
    static const std::vector<Canvas*>& enabledCanvases();

    void CollectDraws(const CameraView& view, DrawList& out) override;
    int drawLayer() const override;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    std::unique_ptr<Behaviour> Clone() const override;
    void RemapReferences(const CloneMap& map) override;

private:
    void Register();
    void Unregister();
    // Active canvases below this one find their root canvas again (it has just come or gone).
    void RegisterNestedAgain();
    void PlaceForScreen();
    void Collect(const Transform& t, std::vector<Graphic*>& out, bool top) const;

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> worldCamera_;
    float scaleFactor_ = 1;
    int sortingOrder_ = 0;
    int sortingLayerID_ = 0;
    bool overrideSorting_ = false;
    enum class Source { None, World, Overlay } source_ = Source::None;
    std::vector<Graphic*> ordered_;
};

}  // namespace engine
