#pragma once

#include "engine/core/Behaviour.h"

namespace ViziVuzuza {

class Node;
class Scene;

// A panel of the book's overlay scene, carried by a panel button's object: it opens and closes
// on its own (Show, Hide) or follows another panel (SetProgress, 0 closed .. 1 open). While
// enabled it is listed in its scene's `hudPanels`, so a scene switch can close every panel first
// (Scene::HideHUDPanels) and wait for their animations, all tagged "hud-panel".
class HUDPanel : public engine::Behaviour {
public:
    static constexpr const char* Tag = "hud-panel";

    Node* node() const { return node_; }
    // The node the panel belongs to; an enabled panel moves to that node's scene's list.
    void SetNode(Node* value);

    virtual void Show() {}
    virtual void Hide() {}
    virtual void SetProgress(float progress) { (void)progress; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Register();
    void Unregister();

    Node* node_ = nullptr;
    Scene* listedIn_ = nullptr;
    int hideToken_ = 0;
};

}  // namespace ViziVuzuza
