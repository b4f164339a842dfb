#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "player/actions/BaseAction.h"
#include "player/assets/AssetsManager.h"

namespace engine {
class AudioClip;
class Font;
class AudioSource;
class Entity;
class PointerEventData;
}  // namespace engine

namespace ViziVuzuza {
class AudioManager;
}
namespace ViziVuzuza::Components {
class MeshComponent;
}

namespace ViziVuzuza::Actions {

// What a run-time copy of a tap takes over from its original.
struct TapActionSettings {
    bool animate = false;
    std::string text;
    std::string fontName;
    float textSize = 10.0f;
    float strokeSize = 0.0f;
    engine::Color32 textColor{255, 255, 255, 255};
    engine::Color32 strokeColor{255, 255, 255, 255};
    engine::Vector2 scale{0.9f, 1.1f};
    std::string audioTag;
    float volume = 1.0f;
    std::shared_ptr<engine::Font> font;  // found by fontName among the book's fonts; none: no text
};

// A tap on one of its nodes ("objects"): fires "MouseDown" on the press, then on a click plays its
// sound, floats its outlined text up from the finger, bounces the tapped node and leaves through
// "Start" and "Complete" ("Complete" only once the bounce has gone there and back).
//
// Listens from Start until Stop, StopPlaying or a reset. The sound object it made lives in
// tempObjects until StopPlaying.
class TapAction : public BaseAction, public TapActionSettings {
public:
    // A press and release farther apart than this (squared, in screen pixels) is not a tap.
    static constexpr float kMaxTapSqrDistance = 600.0f;
    static constexpr const char* kBounceTag = "tap-bounce";

    TapAction();
    ~TapAction() override;

    engine::Handle<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> audioClip;
    bool eventAssigned = false;
    bool audioIsPlaying = false;
    std::vector<engine::Handle<engine::Entity>> tempObjects;

    void Initialize(const Hashtable& data) override;
    // Run-time copies take the look and the bounce, never the sound.
    void Initialize(const BaseAction& action) override;
    void Start() override;
    void Stop() override;
    void StopPlaying() override;
    void Pause() override;
    void Unpause() override;

    // Pointer handlers on the target nodes' meshes.
    void DownEvent(engine::PointerEventData& event);
    void TapEvent(engine::PointerEventData& event);
    // A recognised tap on a node at world point p.
    void Tap(Node* node, const engine::Vector3& p);
    // The outlined text that rises from p, grows and fades; its object is in tempObjects until gone.
    engine::Entity* FloatText(Node* node, const engine::Vector3& p);
    // An audio tag was switched: a playing tap sound of that tag follows it.
    void OnTagStateChange(const std::string& tag, bool on);

    // The tag of this action's own bounces.
    std::string BounceTag() const { return std::string(kBounceTag) + "-" + std::to_string(id); }

private:
    void AttachHandlers();
    void DetachHandlers();
    void OnClip(const std::shared_ptr<engine::AudioClip>& clip);
    void PlaySound();
    void Bounce(Node* node);
    // Whether the tag is on; every tag is on while the player has no audio channels.
    bool TagOn() const;
    // The sound-effects volume of the player's audio channels (1 without them).
    float SoundEffectsVolume() const;
    AudioManager* audioManager() const { return audioManager_.get(); }

    std::vector<engine::Handle<Components::MeshComponent>> attached_;
    std::shared_ptr<AssetsManager::BaseCallback> clipSubscription_;
    engine::Handle<AudioManager> audioManager_;  // the player's, kept weakly: it may go first
    int tagToken_ = 0;
};

}  // namespace ViziVuzuza::Actions
