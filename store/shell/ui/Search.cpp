/*
 * Polls the field's focus and switches the picture when it changes, while OnValueChanged turns
 * typed text into capitals. A missing callback counts as no focus or no text.
 */
#include "store/shell/ui/Search.h"

#include <algorithm>
#include <cctype>

namespace BookStore::UI {

void Search::OnEnable() {
    searchFieldFocus_ = field.isFocused && field.isFocused();
    OnFocusChanged(searchFieldFocus_);
}

void Search::OnFocusChanged(bool force) {
    const bool active = force || (field.text && !field.text().empty());
    if (showActive) showActive(active);
}

void Search::OnValueChanged() {
    if (!field.text || !field.setText) return;
    std::string text = field.text();
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Text already in capitals is not set again, so a change raised by setText itself would end
    // here.
    if (upper != text) field.setText(upper);
}

void Search::Update() {
    const bool editing = field.isFocused && field.isFocused();
    if (editing == searchFieldFocus_) return;
    searchFieldFocus_ = editing;
    OnFocusChanged(editing);
}

}  // namespace BookStore::UI
