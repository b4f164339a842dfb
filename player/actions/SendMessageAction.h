#pragma once

#include <string>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Sends the named message "method" with the text "argument" to the receivers registered under that
// exact name on an object: the player's object without a target node (where the shell's
// content-message bridge listens), a packaged object's live instance, else the target node's
// object. "Start", then "Complete", whether anything received it or not.
class SendMessageAction : public BaseAction {
public:
    std::string method;
    std::string argument;

    void Initialize(const Hashtable& data) override;
    void Start() override;
};

}  // namespace ViziVuzuza::Actions
