/*
 * Maintains the shared list of enabled addons: enabling appends an addon once, disabling removes
 * it, keeping the others' order.
 */
#include "player/BaseAddon.h"

#include <algorithm>

namespace ViziVuzuza {

void BaseAddon::OnEnable() {
    if (std::find(enabled.begin(), enabled.end(), this) == enabled.end()) enabled.push_back(this);
}

void BaseAddon::OnDisable() { enabled.erase(std::remove(enabled.begin(), enabled.end(), this), enabled.end()); }

}  // namespace ViziVuzuza
