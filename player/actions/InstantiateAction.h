#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "player/actions/ActionHandle.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza {
class BaseBehaviour;
}

namespace ViziVuzuza::Actions {

// Stamps copies of a template node ("object") under a parent ("parent": a node or scene, else the
// action's own scene) on request, each with its own copies of the template's particle, transform
// and hide/show actions. At most kMaxObjects copies of one action live at a time: the oldest goes.
// "unique" hides the template from the page's start and keeps its auto-starting actions idle, so
// only copies show. Copies die with the page.
class InstantiateAction : public BaseAction {
public:
    static constexpr size_t kMaxObjects = 10;

    // The behaviour on a copy's object: it starts the copy's actions on its first frame and takes
    // them down with the copy.
    class InstantiatedObject : public engine::Behaviour {
    public:
        engine::Handle<Node> node;
        ActionHandle action;  // the InstantiateAction that made it
        std::vector<ActionHandle> actions;

        void SetPosition(const engine::Vector3& p);
        // Goes after the action's removal delay (at once with none); particle copies stop first.
        void Remove();
        // Goes now, with everything on it.
        void InstantRemove();

        void Start() override;
        void OnDestroy() override;

    private:
        void DestroyCopies();
        bool removed_ = false;
    };

    bool isActive = false;
    float delay = 0.0f;  // seconds a released copy stays; no record key sets it
    engine::Handle<BaseBehaviour> parentObject;
    std::vector<engine::Handle<InstantiatedObject>> objects;  // oldest first
    int32_t parentObjectId = -1;
    bool isUnique = false;

    void Initialize(const Hashtable& data) override;
    void Prepare() override;
    void Awake() override;
    void StopPlaying() override;
    void Start() override;
    void ResetAction() override;

    // A new copy of the template at a world position; none while inactive, without a template or
    // without a parent.
    InstantiatedObject* Instantiate(const engine::Vector3& position);

    // Whether an action of the scene aims at the template.
    bool TargetsTemplate(const BaseAction& other) const;
};

}  // namespace ViziVuzuza::Actions
