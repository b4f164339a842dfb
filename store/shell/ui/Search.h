#pragma once

#include <functional>
#include <string>

namespace BookStore::UI {

// The catalogue search field's look: the active picture while the field is edited or holds text,
// the passive one otherwise; what is typed shows in upper case.
class Search {
public:
    struct Field {
        std::function<bool()> isFocused;
        std::function<std::string()> text;
        std::function<void(const std::string&)> setText;
    };
    Field field;
    std::function<void(bool active)> showActive;  // active picture shown, passive hidden (or the reverse)

    void OnEnable();
    void OnFocusChanged(bool force);
    void OnValueChanged();
    void Update();

private:
    bool searchFieldFocus_ = false;
};

}  // namespace BookStore::UI
