#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "player/components/MeshComponent.h"

namespace engine {
class VideoPlayer;
}

namespace ViziVuzuza::Components {

// A "video" node: a mesh drawn from its record (the picture shown before and after playing) that
// can play a video file of the book on itself. While it plays, the mesh's own material copies show
// the video's frames; each scene entry stops it and brings the record's picture back.
//
// Record keys besides the mesh's: "video" (the file in the book, e.g. "ball.mp4"; without an
// extension ".mp4" then ".webm" are looked for), "loop" (bool, false), "volume" (0..1, 1; the
// sound-effect setting applies on top).
class VideoComponent : public MeshComponent {
public:
    ~VideoComponent() override;

    std::string videoKey;
    bool loop = false;
    float volume = 1.0f;
    engine::VideoPlayer* videoPlayer = nullptr;  // made on first Play, on the node's object

    // Once per play that reaches the end without looping.
    engine::Event<> onFinished;

    void Initialize(const TablePtr& data) override;
    using MeshComponent::Initialize;
    void Reset() override;

    // From the start; `looping` overrides the record's "loop". False, with a log line naming the
    // node, when the node has no video or it cannot be opened.
    bool Play(bool looping);
    bool Play() { return Play(loop); }
    void Stop();
    void Pause();
    void Resume();
    bool IsPlaying() const;

private:
    std::string VideoPath() const;
    void ShowVideo();
    engine::EventSubscription endSubscription_;
};

}  // namespace ViziVuzuza::Components
