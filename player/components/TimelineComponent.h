#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector3.h"
#include "foundation/data/Value.h"
#include "foundation/tween/Tween.h"
#include "player/components/BaseComponent.h"

namespace ViziVuzuza {
class AssetsManager;
}

namespace ViziVuzuza::Components {

class MeshComponent;

// An animation authored for a group of nodes, in one of two forms: keyframe tracks, each moving one
// channel (a position, rotation or scale axis, or the opacity) of one node through eased keys; or a
// frame animation converted from a vector movie, shown frame by frame on the child meshes. One value
// tween steps the time while it plays; the timeline actions drive it.
//
// Life: Initialize once at book load (the frame animation arrives later through its record asset);
// Reset on every scene entry binds the tracks' nodes and the frames' meshes; enabling shows time 0;
// disabling stops.
class TimelineComponent : public BaseComponent {
public:
    using EaseFunction = float (*)(float);

    struct TimelineItem {
        EaseFunction easyCallback = nullptr;
        float time = 0.0f;
        float value = 0.0f;
    };

    struct Timeline;
    // Puts a channel value into the track's working pose (or the node's opacity).
    using UpdateCallback = void (*)(Timeline& track, float value);

    struct Timeline {
        int32_t targetId = 0;
        engine::Handle<Node> target;
        std::string key;
        UpdateCallback updateCallback = nullptr;
        int currentIndex = 0;
        std::vector<TimelineItem> timeline;
        engine::Vector3 position, rotation, scale;
        engine::Vector3 initialPosition, initialRotation, initialScale;
        float initialOpacity = 1.0f;
    };

    struct SwfData {
        struct Character {
            float width = 0, height = 0, pivotX = 0, pivotY = 0;
        };
        struct Frame {
            int16_t depth = 0;
            float translateX = 0, translateY = 0;
            float rotate0 = 0, rotate1 = 0;
            float scaleX = 1, scaleY = 1;
            engine::Color32 color{255, 255, 255, 255};
        };
        struct Timeline {
            std::string name;
            int character = 0;  // index into characters
            engine::Handle<MeshComponent> meshComponent;
            std::vector<std::optional<Frame>> frames;
        };

        int currentFrame = -1;
        int framesCount = 0;
        int minDepth = 0;
        int maxDepth = 0;
        float frameRate = 0.0f;
        std::vector<Character> characters;
        std::vector<Timeline> timelines;

        // From the animation's record; entries of the wrong kind are skipped or count as 0.
        static std::unique_ptr<SwfData> Parse(const Hashtable& record);
    };

    TimelineComponent();
    ~TimelineComponent() override;

    std::vector<Timeline> timelines;  // empty without keyframe tracks
    std::unique_ptr<SwfData> swfData;
    std::shared_ptr<Tween::TweenValue> tween;
    float currentTime = 0.0f;

    float FrameRate() const { return frameRate_; }
    void SetFrameRate(float value) { frameRate_ = value; }
    float TotalTime() const { return totalTime_; }
    void SetTotalTime(float value) { totalTime_ = value; }
    int FramesCount() const { return framesCount_; }
    void SetFramesCount(int value) { framesCount_ = value; }
    float CurrentTime() const { return currentTime; }
    bool HasData() const { return !timelines.empty() || swfData; }
    bool IsSWF() const { return static_cast<bool>(swfData); }
    int CurrentFrame() const { return swfData ? swfData->currentFrame : 0; }

    void Initialize(const TablePtr& data) override;
    void Reset() override;

    // Plays from startTime (0 when outside 0..TotalTime) to the end; on completion every animated
    // node gets back the pose and opacity it had here, then onComplete runs.
    void Play(float startTime, std::function<void()> onComplete = {});
    void Pause();
    void Resume(std::function<void()> onComplete = {});
    // Ends playback at time 0 showing frame 0; nodes keep the pose reached.
    void Stop();
    bool IsPlaying() const { return static_cast<bool>(tween); }

    void SetTime(float time);
    void SetFrame(int frame);

    static EaseFunction GetEasyFunction(std::string_view name);
    static UpdateCallback GetUpdateCallback(std::string_view key);
    // Every descendant of node by its record name, depth first, each before its children; the first
    // of a name wins.
    static void PopulateNodes(const Node& node, std::vector<std::pair<std::string, Node*>>& dictionary);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ReadTracks(const Hashtable& tracks);
    void OnSwfRecord(const std::shared_ptr<Hashtable>& record);
    void BindSwfMeshes();
    void EvaluateTrack(Timeline& track, float time);
    void RestoreTargets();

    float frameRate_ = 0.0f;
    float totalTime_ = 0.0f;
    int framesCount_ = 0;
};

}  // namespace ViziVuzuza::Components
