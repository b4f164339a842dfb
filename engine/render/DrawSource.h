#pragma once

namespace engine {

class DrawList;
struct CameraView;

// Anything that hands draws to the frame. Renderers are draw sources; the UI layer adds its
// canvases as sources too:
//   - world-space and camera-space canvases: RenderSystem::AddSource(canvas). Every camera whose
//     culling mask includes drawLayer() calls CollectDraws with its view.
//   - screen-space overlay canvases: RenderSystem::AddOverlaySource(canvas). After all cameras,
//     one pass calls CollectDraws with view.camera == nullptr and a projection in target pixels
//     (origin bottom left, z ignored); draws there sort by sorting layer and order, then by the
//     order they were added (no distance).
// A source appends DrawCommands to `out`; the meshes and materials it names must stay alive until
// the frame is drawn (the end of RenderSystem::Render).
class DrawSource {
public:
    virtual ~DrawSource() = default;
    virtual void CollectDraws(const CameraView& view, DrawList& out) = 0;
    // The entity layer (0..31) culling masks test.
    virtual int drawLayer() const = 0;
};

}  // namespace engine
