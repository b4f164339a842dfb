#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "player/components/MeshComponent.h"

namespace ViziVuzuza::Components {

// A mesh with several prepared frames ("frame_animation"), one shown at a time. Each frame has its
// own geometry and materials; showing a frame swaps the drawn mesh, the renderer's materials and,
// when touches are listened for, the collider mesh together, so a tap lands on what is drawn.
//
// The frames are decoded once at book load and their arrays dropped from the record; run-time
// copies share the same frames.
class FrameAnimationComponent : public MeshComponent {
public:
    struct Frame {
        std::vector<engine::Vector3> vertices;
        std::vector<engine::Vector2> uv, uv2;
        std::vector<std::vector<uint32_t>> indices;  // one triangle list per submesh
        std::vector<engine::Material*> materials;    // shared, one per submesh
    };
    using FrameList = std::vector<Frame>;

    const std::shared_ptr<const FrameList>& frames() const { return frames_; }
    void SetFrames(std::shared_ptr<const FrameList> frames) { frames_ = std::move(frames); }
    int defaultFrame() const { return defaultFrame_; }
    void SetDefaultFrame(int value) { defaultFrame_ = value; }
    int currentFrame = -1;  // none shown yet

    int TotalFrames() const { return frames_ ? static_cast<int>(frames_->size()) : 0; }
    int CurrentFrame() const { return currentFrame; }
    // Clamped to the frames; nothing without frames or mesh, or when that frame is shown already.
    void SetCurrentFrame(int value);

    void Initialize(MeshComponent& m) override;
    using MeshComponent::Initialize;
    void Reset() override;
    void CreateColliderMesh() override;
    void CreateMesh(const TablePtr& data) override;
    void OnDestroy() override;

private:
    // Decodes one frame table and drops its arrays from it; an unfit frame stays empty, with a log line.
    Frame ReadFrame(const Hashtable& table, int index, const std::string& shaderName);
    const Frame& Shown() const;
    // The drawn mesh from the frame, in the component's colour.
    void FillMesh(const Frame& frame);
    // The collider mesh from the frame, every triangle also turned over.
    void FillColliderMesh(const Frame& frame);

    std::shared_ptr<const FrameList> frames_;
    int defaultFrame_ = 0;
    std::vector<uint32_t> scratch_;  // double-sided triangles of one submesh
};

}  // namespace ViziVuzuza::Components
