#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// A book script the host and the player call by name ("method"): while active (from Start until
// Stop or a reset) each call fires "Complete". The player's CallMethod asks the open popup's
// receivers, else the current scene's, then the overlay's.
class MessageReceiverAction : public BaseAction {
public:
    std::string method;
    bool active = false;

    const std::string& Method() const { return method; }
    bool Active() const { return active; }
    void Run();

    // Runs the first active receiver answering `name` in the first of the scenes (in order) that
    // has one; whether one ran.
    static bool CallFirst(const std::vector<Scene*>& scenes, std::string_view name);

    void Initialize(const Hashtable& data) override;
    void Start() override;
    void Stop() override;
    void ResetAction() override;
};

}  // namespace ViziVuzuza::Actions
