#pragma once

#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Components {
class TapZoneComponent;
}

namespace ViziVuzuza::Actions {

class DragAndDrop;

// Makes its nodes ("objects") draggable with the finger. A node let go within half of
// "min_distance" of "target_vector" settles there over "time" seconds and the action completes
// (one valid drop ends the whole action); any other drop sends the node home and leaves through
// "Abort" (at once, leaving the node where it is, when an "area_object_id" bounds the drag).
//
// The action owns every settle and return animation it starts and stops them when it stops or is
// reset, so a page left mid-animation hears nothing more from it.
class DragAction : public BaseAction {
public:
    static constexpr const char* kDragTag = "drag-and-drop";
    // While a node is dragged its meshes draw this far above their neighbours.
    static constexpr int kDraggedShift = 100;

    ~DragAction() override;

    engine::Vector3 targetVector;
    float minDistance = 1.0f;
    std::vector<engine::Vector3> startPosition;       // per target; empty until Start records them
    std::vector<engine::Vector3> startLocalPosition;  // per target, the way home
    // Per target its drag handler (an empty slot for a target without a mesh component); empty
    // while the action is not running.
    std::vector<engine::Handle<DragAndDrop>> dragAndDrops;
    engine::Handle<Components::TapZoneComponent> area;

    void Initialize(const Hashtable& data) override;
    void StopPlaying() override;
    void Start() override;

    // A drag of node begins.
    virtual void DragStart(DragAndDrop& handler, Node* node);
    // Whether a node let go at this world position lands on the drop point.
    virtual bool IsValidDropPosition(const engine::Vector3& position) const;
    // A node was let go at currentPosition.
    virtual void DragComplete(DragAndDrop& handler, Node* node, const engine::Vector3& startPosition,
                              const engine::Vector3& currentPosition);
    // Draws the node and everything below it `order` steps above its neighbours.
    virtual void SetShiftOrder(Node* node, int order);

    bool running() const { return running_; }

protected:
    // Detaches one handler: the node stops listening for this action.
    void Release(DragAndDrop* handler);
    // Whether handlers drag along a path (no own drop handling).
    virtual bool PathMode() const { return false; }

private:
    void Animate(Node* node, const engine::Vector3& to, bool local, bool completes);

    bool running_ = false;
    std::vector<std::shared_ptr<Tween::Base>> tweens_;  // settle and return animations running
};

}  // namespace ViziVuzuza::Actions
