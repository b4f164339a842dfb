#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "player/actions/BaseAction.h"
#include "player/components/KaraokeComponent.h"

namespace ViziVuzuza {
class AudioManager;
}

namespace ViziVuzuza::Actions {

// What a run-time copy of a karaoke action takes over.
struct KaraokeActionSettings {
    std::string tag;  // the audio tag that mutes the narration (none: always on)
    Components::KaraokeComponent::HighlightType highlightType = Components::KaraokeComponent::HighlightType::Fill;
};

// Reads a page aloud ("Karaoke"): restarts the target node's narration (its audio component) while
// the node's karaoke component lights the words. One narration per scene: starting one silences
// every other karaoke action of the scene without firing their relations. The narration holds
// while the scene is paused or its tag is off; a tag switched on resumes it even behind a popup.
//
// Exits: "Start"; "Complete" when the narration ends after having played.
class KaraokeAction : public BaseAction, public KaraokeActionSettings {
public:
    bool playing = false;

    ~KaraokeAction() override;

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void StopPlaying() override;
    void Start() override;
    void Pause() override;
    void Unpause() override;

    void OnTagStateChange(const std::string& changedTag, bool value);

private:
    void Subscribe();
    bool TagOn() const;

    engine::Handle<AudioManager> audioManager_;
    int tagToken_ = 0;
};

}  // namespace ViziVuzuza::Actions
