/*
 * Keeps an enabled panel listed with the scene of its node and moves the entry when the node
 * changes.
 */
#include "player/hud/HUDPanel.h"

#include <algorithm>

#include "player/Node.h"
#include "player/Scene.h"

namespace ViziVuzuza {

void HUDPanel::SetNode(Node* value) {
    if (node_ == value) return;
    const bool listed = listedIn_ != nullptr;
    if (listed) Unregister();
    node_ = value;
    // A disabled panel only stores the node; OnEnable lists it later.
    if (listed || isActiveAndEnabled()) Register();
}

void HUDPanel::OnEnable() { Register(); }

void HUDPanel::OnDisable() { Unregister(); }

void HUDPanel::Register() {
    Scene* scene = node_ ? node_->scene : nullptr;
    if (!scene || listedIn_ == scene) return;
    Unregister();
    listedIn_ = scene;
    scene->hudPanels.push_back(this);
    // The scene closes its panels through this event (a switch begins, a touch hits nothing).
    hideToken_ = scene->hudPanelsHidden.Add([this] { Hide(); });
}

void HUDPanel::Unregister() {
    if (!listedIn_) return;
    // Uses listedIn_, since node_ may lead to another scene by now. The event handler holds a bare
    // this, so it must go together with the list entry.
    auto& list = listedIn_->hudPanels;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    listedIn_->hudPanelsHidden.Remove(hideToken_);
    listedIn_ = nullptr;
    hideToken_ = 0;
}

}  // namespace ViziVuzuza
