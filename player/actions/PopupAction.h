#pragma once

#include <cstdint>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Opens the popup scene "scene" and reports how it closed: "Start" on opening, then "Complete"
// (the popup was completed) or "Stop" (closed without completion), then "Close" after either.
// Stopping it through a relation while its popup is shown closes that popup as not completed.
class PopupAction : public BaseAction {
public:
    int32_t sceneId = -1;
    bool isActive = false;

    // The player closed the popup with that id: the first active popup action for it in the
    // scene's flat action list completes (or stops) and leaves through "Close". False when none.
    static bool OnPopupClosed(Scene* scene, int32_t popupId, bool completed);

    void Initialize(const Hashtable& data) override;
    void StopPlaying() override;
    void Start() override;
    void Complete() override;
    void ResetAction() override;
};

}  // namespace ViziVuzuza::Actions
