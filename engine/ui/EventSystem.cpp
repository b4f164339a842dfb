/*
 * Decides which event system is current, tracks the selected entity and orders raycast hits. In
 * Update the current system runs the input module on its own entity; RaycastAll gathers hits from
 * the active raycasters and sorts them with RaycastComparer. The current system is one shared
 * handle written in OnEnable, so the last system enabled wins, and disabling it clears its
 * pointers but leaves it current. A few accessors of the event data and input module classes are
 * defined here too, since they need several of these types complete.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

namespace {
// A function-local static is built on first use, so callers do not depend on the initialisation
// order of other globals.
Handle<EventSystem>& Current() {
    static Handle<EventSystem> current;
    return current;
}
}  // namespace

EventSystem* EventSystem::current() { return Current().get(); }

Entity* BaseEventData::selectedObject() const {
    return eventSystem ? eventSystem->currentSelectedGameObject() : nullptr;
}

EventSystem* BaseInputModule::eventSystem() const { return entity() ? entity()->GetBehaviour<EventSystem>() : nullptr; }

// Null both when the raycaster behind the hit is gone and when it has no camera, so callers cannot
// tell the two apart.
Camera* PointerEventData::enterEventCamera() const {
    BaseRaycaster* m = pointerCurrentRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    BaseRaycaster* m = pointerPressRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

void EventSystem::OnEnable() { Current() = Handle<EventSystem>(this); }

void EventSystem::OnDisable() {
    // A switched-off system forgets its pointers: nothing stays pressed or dragged.
    if (BaseInputModule* module = currentInputModule()) module->ClearPointers();
}

BaseInputModule* EventSystem::currentInputModule() const {
    return entity() ? entity()->GetBehaviour<BaseInputModule>() : nullptr;
}

void EventSystem::SetSelectedGameObject(Entity* selected, BaseEventData* data) {
    // A handler that changes the selection from inside OnDeselect or OnSelect is ignored.
    // Otherwise the calls would nest, and the outer one would go on with a selection that is
    // already out of date.
    if (selecting_) return;
    if (selected == selected_.get()) return;
    selecting_ = true;
    BaseEventData local(this);
    BaseEventData& d = data ? *data : local;
    ExecuteEvents::Execute<IDeselectHandler>(selected_.get(), [&](IDeselectHandler& h) { h.OnDeselect(d); });
    // Stored between the two events: OnDeselect handlers still see the old selection through the
    // system, OnSelect handlers the new one.
    selected_ = Handle<Entity>(selected);
    ExecuteEvents::Execute<ISelectHandler>(selected, [&](ISelectHandler& h) { h.OnSelect(d); });
    selecting_ = false;
}

bool EventSystem::RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs) {
    BaseRaycaster* lm = lhs.module.get();
    BaseRaycaster* rm = rhs.module.get();
    // Hits of one raycaster skip this block, as they share its camera and priorities.
    if (lm != rm && lm && rm) {
        Camera* lc = lm->eventCamera();
        Camera* rc = rm->eventCamera();
        if (lc && rc && lc->depth != rc->depth) return lc->depth > rc->depth;
        if (lm->sortOrderPriority() != rm->sortOrderPriority()) return lm->sortOrderPriority() > rm->sortOrderPriority();
        if (lm->renderOrderPriority() != rm->renderOrderPriority())
            return lm->renderOrderPriority() > rm->renderOrderPriority();
    }
    if (lhs.sortingLayer != rhs.sortingLayer) {
        // The ids only tell layers apart; which one is in front comes from the layer's value.
        return SortingLayer::GetLayerValueFromID(lhs.sortingLayer) > SortingLayer::GetLayerValueFromID(rhs.sortingLayer);
    }
    if (lhs.sortingOrder != rhs.sortingOrder) return lhs.sortingOrder > rhs.sortingOrder;
    // Depth counts only between hits whose raycasters share a root. There, depth 5 goes ahead of
    // depth 2 even when it is farther away; under different roots the nearer hit wins.
    if (lhs.depth != rhs.depth && lm && rm && lm->rootRaycaster() == rm->rootRaycaster()) return lhs.depth > rhs.depth;
    if (lhs.distance != rhs.distance) return lhs.distance < rhs.distance;
    return lhs.index < rhs.index;
}

void EventSystem::RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results) {
    results.clear();
    // Copied: a raycaster may switch others on or off. Asked nearest camera first (the highest
    // depth; overlays, which have no camera, before any), so a raycaster sees what those in front
    // of it found.
    std::vector<BaseRaycaster*> raycasters = BaseRaycaster::all();
    auto depthOf = [](const BaseRaycaster* r) {
        const Camera* c = r->eventCamera();
        return c ? c->depth : std::numeric_limits<float>::infinity();
    };
    std::stable_sort(raycasters.begin(), raycasters.end(),
                     [&](const BaseRaycaster* a, const BaseRaycaster* b) { return depthOf(a) > depthOf(b); });
    for (BaseRaycaster* r : raycasters) {
        if (!r->IsActive()) continue;
        r->Raycast(eventData, results);
    }
    std::stable_sort(results.begin(), results.end(), &EventSystem::RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    BaseInputModule* module = currentInputModule();
    return module && module->IsPointerOverGameObject(pointerId);
}

void EventSystem::Update() {
    if (Current().get() != this) return;
    BaseInputModule* module = currentInputModule();
    if (!module) {
        if (!reportedNoModule_) {
            reportedNoModule_ = true;
            Log::Warning("EventSystem on \"" + entity()->name +
                         "\" has no input module, so no pointer events are sent: add one (PointerInputModule) "
                         "where the event system is built");
        }
        return;
    }
    // Arms the warning again, so a module that is removed later is reported once more.
    reportedNoModule_ = false;
    if (module->IsActive()) module->Process();
}

std::unique_ptr<Behaviour> EventSystem::Clone() const {
    // Built afresh instead of copy-constructed, so the selection, the selecting flag and the
    // warning flag start at their defaults.
    auto copy = std::make_unique<EventSystem>();
    copy->SetEnabled(enabled());
    copy->pixelDragThreshold = pixelDragThreshold;
    return copy;
}

}  // namespace engine
