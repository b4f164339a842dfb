#pragma once

#include <cstdint>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza {
class Node;
}

namespace ViziVuzuza::Actions {

// What a run-time copy of a hide/show action takes over from its original.
struct HideShowActionSettings {
    enum class ActionType : int32_t { Hide = 0, Show = 1, Toggle = 2 };
    ActionType actionType = ActionType::Hide;
};

// Fades its nodes ("objects") out, in, or over to the other state in "time" seconds ("action_type"
// "hide", "show" or "hideAndShow"); with "time" 0 the change is immediate. Completes when the last
// fade it started has ended. The look it leaves stays until the page's nodes are reset.
//
// Fades are value tweens on the node tagged "opacity" and the scene's action tag: a new hide or
// show on the same node stops them, and a covering popup holds them.
class HideShowAction : public BaseAction, public HideShowActionSettings {
public:
    static constexpr const char* kOpacityTag = "opacity";

    ~HideShowAction() override;

    bool isPlaying = false;  // fades started by this action are still running

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    // Auto-started immediate hides and toggles take effect here, so the page is shown with them.
    void Awake() override;
    void StopPlaying() override;
    void Start() override;
    // Only while fading; otherwise nothing happens and nothing fires.
    void Stop() override;

private:
    // No fade: "time" 0 (or a negative one, which a tween would end at once anyway).
    bool Immediate() const { return time <= 0.0f; }
    // Starts the change of one node; true when a fade now runs whose end counts down.
    bool Fade(Node* node);
    void FadeEnded();
    void StopFades();

    int countdown_ = 0;
    uint32_t run_ = 0;  // a fade of an earlier start does not count for a later one
};

}  // namespace ViziVuzuza::Actions
