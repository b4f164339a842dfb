#pragma once

#include <vector>

namespace BookStore {

class BasePopup;

// A list of the store popups open, last on top, for whoever wants to close them in order.
class PopupsController {
public:
    static inline PopupsController* instance = nullptr;
    static inline std::vector<BasePopup*> activePopups;

    PopupsController() {
        instance = this;
        activePopups.clear();
    }
    ~PopupsController() {
        if (instance == this) instance = nullptr;
    }
    PopupsController(const PopupsController&) = delete;
    PopupsController& operator=(const PopupsController&) = delete;

    BasePopup* ratePopup = nullptr;
    void AddPopup(BasePopup* popup) { activePopups.push_back(popup); }
    void RemoveLastPopup() {
        if (!activePopups.empty()) activePopups.pop_back();
    }
};

}  // namespace BookStore
