/*
 * Turns the touches and mouse state of a frame into pointer events on entities. Each pointer has a
 * data record, kept by id, that carries the press, drag and hover state from one frame to the
 * next. For every pointer the module raycasts or reuses a hit, then handles press and release,
 * then hover, then drag; later steps read what earlier ones stored. Handlers run in the middle of
 * these steps and may change the record or destroy entities, which is why entities are held by
 * handles and read again after calls.
 */
#include "engine/ui/PointerInputModule.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {

namespace {

constexpr int kMouseLeft = -1;
constexpr int kMouseRight = -2;
constexpr int kMouseMiddle = -3;

bool ShouldStartDrag(Vector2 press, Vector2 current, float threshold, bool useThreshold) {
    // Squared lengths are compared to spare a square root. With a threshold of 10, a move of (6,
    // 8) gives 100 >= 100 and starts the drag.
    return !useThreshold || (press - current).SqrMagnitude() >= threshold * threshold;
}

// Finds the nearest entity that is an ancestor of both, where an entity counts as its own
// ancestor. Gives null if either is null or they share no root.
Entity* FindCommonRoot(Entity* a, Entity* b) {
    for (Entity* x = a; x; x = x->parent())
        for (Entity* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

}  // namespace

PointerEventData& PointerInputModule::GetOrCreate(int pointerId, bool& created) {
    auto it = pointers_.find(pointerId);
    created = it == pointers_.end();
    if (created) {
        // The record sits behind a unique_ptr, so references to it survive the adding of other
        // pointers; ProcessMouse relies on this when it holds the left button's record while
        // creating the others.
        auto data = std::make_unique<PointerEventData>(eventSystem());
        data->pointerId = pointerId;
        it = pointers_.emplace(pointerId, std::move(data)).first;
    }
    return *it->second;
}

PointerEventData* PointerInputModule::GetPointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.get();
}

bool PointerInputModule::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = GetPointerData(pointerId);
    return data && data->pointerEnter;
}

void PointerInputModule::ClearPointers() {
    // Entities still hovered get their exit event before the records that remember them are
    // dropped.
    for (auto& [id, data] : pointers_) HandlePointerExitAndEnter(*data, nullptr);
    pointers_.clear();
}

void PointerInputModule::Raycast(PointerEventData& data) {
    EventSystem* system = eventSystem();
    // Cleared first, so that without an event system or a valid hit the pointer is over nothing.
    data.pointerCurrentRaycast.Clear();
    if (!system) return;
    system->RaycastAll(data, results_);
    // The first valid hit is taken, so the order in which RaycastAll leaves the results decides
    // what is on top.
    for (const RaycastResult& r : results_) {
        if (r.isValid()) {
            data.pointerCurrentRaycast = r;
            break;
        }
    }
    results_.clear();
}

void PointerInputModule::Process() {
    // The selected entity is updated before the pointers are handled, so it still gets this call
    // in a frame whose press takes the selection away.
    SendUpdateToSelected();
    // Any touch keeps the mouse from being handled in the same frame.
    if (!ProcessTouches() && Input::mousePresent()) ProcessMouse();
}

void PointerInputModule::SendUpdateToSelected() {
    EventSystem* system = eventSystem();
    Entity* selected = system ? system->currentSelectedGameObject() : nullptr;
    if (!selected) return;
    BaseEventData data(system);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
}

bool PointerInputModule::ProcessTouches() {
    const std::vector<Touch>& touches = Input::touches();
    for (const Touch& touch : touches) {
        bool created = false;
        PointerEventData& data = GetOrCreate(touch.fingerId, created);
        data.Reset();
        // A finger not seen before counts as pressed even if its first reported phase is not
        // Began.
        const bool pressed = created || touch.phase == TouchPhase::Began;
        const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (created) data.position = touch.position;
        data.delta = pressed ? Vector2(0, 0) : touch.position - data.position;
        data.position = touch.position;
        data.button = PointerEventData::InputButton::Left;
        // A cancelled touch is over nothing, so its release finds no click or drop target, while
        // pointer up and end drag still go to their receivers.
        if (touch.phase == TouchPhase::Canceled) {
            data.pointerCurrentRaycast.Clear();
        } else {
            Raycast(data);
        }
        ProcessPress(data, pressed, released);
        if (!released) {
            ProcessMove(data);
            ProcessDrag(data);
        } else {
            // The release has already sent the exits. Dropping the record lets a later touch with
            // the same finger id start with a fresh one.
            pointers_.erase(touch.fingerId);
        }
    }
    return !touches.empty();
}

void PointerInputModule::ProcessMouse() {
    bool created = false;
    PointerEventData& left = GetOrCreate(kMouseLeft, created);
    left.Reset();
    const Vector3 mouse = Input::mousePosition();
    const Vector2 position(mouse.x, mouse.y);
    // The first frame has no earlier position, so this makes its delta zero and not a jump from
    // the origin.
    if (created) left.position = position;
    left.delta = position - left.position;
    left.position = position;
    left.scrollDelta = Input::mouseScrollDelta();
    left.button = PointerEventData::InputButton::Left;
    Raycast(left);

    struct Button {
        int id;
        int index;
        PointerEventData::InputButton button;
    };
    // Left must stay first: its hover step below runs before the other buttons copy its state.
    const Button buttons[] = {{kMouseLeft, 0, PointerEventData::InputButton::Left},
                              {kMouseRight, 1, PointerEventData::InputButton::Right},
                              {kMouseMiddle, 2, PointerEventData::InputButton::Middle}};
    for (const Button& b : buttons) {
        bool made = false;
        PointerEventData& data = b.id == kMouseLeft ? left : GetOrCreate(b.id, made);
        if (b.id != kMouseLeft) {
            data.Reset();
            data.position = left.position;
            data.delta = left.delta;
            data.scrollDelta = left.scrollDelta;
            // The three buttons share one position, so the left button's raycast serves them all.
            data.pointerCurrentRaycast = left.pointerCurrentRaycast;
            // Already updated by the left button, so a right or middle press normally finds it
            // equal to the hit and sends no second enter event.
            data.pointerEnter = left.pointerEnter;
            data.button = b.button;
        }
        const bool pressed = Input::GetMouseButtonDown(b.index);
        const bool released = Input::GetMouseButtonUp(b.index);
        ProcessPress(data, pressed, released);
        // Hover follows the left record alone; otherwise one mouse would enter and leave things
        // three times.
        if (b.id == kMouseLeft) ProcessMove(data);
        ProcessDrag(data);
        if (released) {
            // Enter and exit follow the pointer again now that nothing is held.
            Entity* over = data.pointerCurrentRaycast.entity.get();
            if (b.id == kMouseLeft && over != data.pointerEnter.get()) {
                HandlePointerExitAndEnter(data, nullptr);
                HandlePointerExitAndEnter(data, over);
            }
        }
    }
    if (left.IsScrolling()) {
        Entity* over = left.pointerCurrentRaycast.entity.get();
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(left); });
    }
}

void PointerInputModule::DeselectIfSelectionChanged(Entity* current, BaseEventData& data) {
    EventSystem* system = eventSystem();
    if (!system) return;
    Entity* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
    // A press inside the selected entity finds the same select handler and keeps the selection. A
    // press anywhere else, empty space included, clears it; nothing new is selected here.
    if (selectHandler != system->currentSelectedGameObject()) system->SetSelectedGameObject(nullptr, &data);
}

// Press and release may both be set in one frame; the press part then runs in full before the
// release part, so a very short tap still clicks.
void PointerInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released) {
    Entity* over = data.pointerCurrentRaycast.entity.get();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = Vector2(0, 0);
        data.dragging = false;
        // Reset before any handler runs, so a handler that turns the threshold off does so for
        // this press alone.
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        DeselectIfSelectionChanged(over, data);
        // Sends the enter events before pointer down. For a finger this is the usual place, as it
        // hovers nothing before it touches.
        if (data.pointerEnter.get() != over) {
            HandlePointerExitAndEnter(data, over);
            data.pointerEnter = Handle<Entity>(over);
        }
        Entity* pressedBy = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
        // Without a down handler the click handler becomes the press receiver, since the release
        // can only click what is stored as pressed.
        if (!pressedBy) pressedBy = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        const float now = Time::unscaledTime();
        if (pressedBy && pressedBy == data.lastPress.get()) {
            // The time runs from press to press. If doubleClickTime were 0.3, presses of one
            // entity at 1.0, 1.2 and 1.4 would count 1, 2 and 3, and one at 2.0 would start again
            // at 1.
            data.clickCount = now - data.clickTime < doubleClickTime ? data.clickCount + 1 : 1;
        } else {
            data.clickCount = 1;
        }
        data.pointerPress = Handle<Entity>(pressedBy);
        data.rawPointerPress = Handle<Entity>(over);
        // Stored after the count, which needs the time of the previous press.
        data.clickTime = now;
        // This just notes a possible receiver; the drag begins in ProcessDrag once the pointer has
        // moved far enough.
        data.pointerDrag = Handle<Entity>(ExecuteEvents::GetEventHandler<IDragHandler>(over));
        if (Entity* drag = data.pointerDrag.get()) {
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
        }
    }
    if (released) {
        Entity* press = data.pointerPress.get();
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        Entity* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        // A click needs press and release to lead to the same click handler, so sliding off a
        // button before letting go cancels it. Drop is tried only when there was no click.
        if (press && press == clickHandler && data.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        } else if (data.pointerDrag && data.dragging) {
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(data); });
        }
        data.eligibleForClick = false;
        // The pressed handle is empty if nothing took the press, a drag took it over or its entity
        // is gone; the earlier receiver is then kept.
        data.lastPress = data.pointerPress.get() ? data.pointerPress : data.lastPress;
        data.pointerPress.reset();
        data.rawPointerPress.reset();
        // End drag comes after drop, and its handler still sees dragging set; the flag and the
        // receiver are cleared afterwards.
        if (Entity* drag = data.pointerDrag.get(); drag && data.dragging) {
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
        }
        data.dragging = false;
        data.pointerDrag.reset();
        // A lifted finger leaves whatever it was over.
        if (data.pointerId >= 0) HandlePointerExitAndEnter(data, nullptr);
    }
}

void PointerInputModule::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.entity.get());
}

void PointerInputModule::ProcessDrag(PointerEventData& data) {
    if (!data.IsPointerMoving() || !data.pointerDrag) return;
    EventSystem* system = eventSystem();
    const float threshold = system ? static_cast<float>(system->pixelDragThreshold) : 10.0f;
    Entity* drag = data.pointerDrag.get();
    // Measured from where the press began, not from the last frame, so slow movement adds up to a
    // drag too.
    if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // Set after the call, so OnBeginDrag still sees dragging as false.
        data.dragging = true;
    }
    if (!data.dragging) return;
    // An entity that receives both the press and the drag keeps its press, so a click can still
    // follow on it.
    if (Entity* press = data.pointerPress.get(); press != drag) {
        // Whatever took the press loses it to the drag: no click will follow.
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress.reset();
        data.rawPointerPress.reset();
    }
    // Read again, because the handlers called above may have destroyed the receiver.
    if (Entity* d = data.pointerDrag.get()) {
        ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void PointerInputModule::HandlePointerExitAndEnter(PointerEventData& data, Entity* newEnter) {
    Entity* oldEnter = data.pointerEnter.get();
    // With no old entity, the hovered list can still hold leftovers, for example parents of an
    // entity that was destroyed under the pointer; they get their exits here.
    if (!newEnter || !oldEnter) {
        // Copied, since an exit handler may lead to changes of the list while it is being walked.
        const auto hovered = data.hovered;
        for (const auto& h : hovered) {
            ExecuteEvents::Execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        }
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter.reset();
            return;
        }
    }
    if (oldEnter == newEnter && newEnter) return;
    // Parents shared by both entities get neither event. Going from C in A > B > C to D in A > D,
    // C and B get an exit, D gets an enter, and A hears nothing.
    Entity* common = FindCommonRoot(oldEnter, newEnter);
    for (Entity* t = oldEnter; t && t != common; t = t->parent()) {
        ExecuteEvents::Execute<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        auto& h = data.hovered;
        // Handles of entities that no longer exist are removed along the way.
        h.erase(std::remove_if(h.begin(), h.end(), [t](const Handle<Entity>& e) { return e.get() == t || !e; }), h.end());
    }
    // Set before the enter events, so their handlers already see the new entity in the data.
    data.pointerEnter = Handle<Entity>(newEnter);
    // Runs from the entity outwards, so an inner entity is entered before its parents.
    for (Entity* t = newEnter; t && t != common; t = t->parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.emplace_back(t);
    }
}

EventSystem* PointerInputModule::CreateEventSystem(const char* name, Entity* parent) {
    Entity* entity = Entity::Create(name, parent);
    auto* system = entity->AddBehaviour<EventSystem>();
    // The module shares the entity with the system it serves; just the system is returned.
    entity->AddBehaviour<PointerInputModule>();
    return system;
}

}  // namespace engine
