#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/image/Image.h"
#include "engine/math/Color.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"

namespace engine {

class RenderTexture;

// What draws the frame. The render system calls, once per frame:
//   BeginFrame(w, h)                      the frame target is w x h, cleared to opaque black
//   for each camera by depth, then the overlay pass:
//     BeginView(view, clear)              binds view.target (or the frame), viewport, clears
//     Draw(view, sorted commands)
//   EndFrame()                            the frame is complete (a windowed backend presents it)
// ReadPixels may be called at any time after a frame (end-of-frame routines read the finished
// frame). Destroyed meshes and textures are reported through ReleaseResource.
class RenderBackend {
public:
    struct Clear {
        bool color = false;
        bool depth = false;
        Color colorValue;
    };

    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    // What the device reports about itself: its name and a shader level (30 or more when it runs
    // GLSL ES 3.00; both backends answer 35 so behaviour that depends on it is the same in tests).
    virtual std::string deviceName() const { return name(); }
    virtual int shaderLevel() const { return 35; }
    virtual void BeginFrame(int width, int height) = 0;
    virtual void BeginView(const CameraView& view, const Clear& clear) = 0;
    virtual void Draw(const CameraView& view, std::span<const DrawCommand* const> commands) = 0;
    virtual void EndFrame() = 0;
    // A rectangle (bottom-left origin) of a render texture, or of the frame when source is null,
    // as RGBA32 or RGB24 rows bottom to top. Pixels outside the target read zero.
    virtual Image ReadPixels(RenderTexture* source, int x, int y, int width, int height, TextureFormat format) = 0;
    virtual void ReleaseResource(int32_t instanceId) = 0;
};

}  // namespace engine
