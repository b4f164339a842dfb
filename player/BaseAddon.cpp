#include "player/BaseAddon.h"

#include <algorithm>

#include "player/Player.h"

namespace ViziVuzuza {

void BaseAddon::OnEnable() {
    Player* p = Player::instance;
    if (p && std::find(p->addons.begin(), p->addons.end(), this) == p->addons.end()) p->addons.push_back(this);
}

void BaseAddon::OnDisable() {
    if (Player* p = Player::instance) p->addons.erase(std::remove(p->addons.begin(), p->addons.end(), this), p->addons.end());
}

}  // namespace ViziVuzuza
