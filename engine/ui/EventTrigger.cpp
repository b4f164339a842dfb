/*
 * Routes UI events to callbacks registered at run time. Each handler method forwards its event to
 * Fire with the matching kind, and Fire calls the entries of that kind. Add and Remove work on the
 * same entry list, where a handler is identified by its kind together with the token that Add
 * returned.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/ui/PointerEventData.h"

namespace engine {

// The reference points into the vector, so it must not be kept: adding another entry may move the
// entries and leave it dangling.
EventTrigger::Entry& EventTrigger::EntryFor(EventTriggerType type) {
    for (Entry& e : triggers)
        if (e.eventID == type) return e;
    triggers.push_back(Entry{type});
    return triggers.back();
}

int EventTrigger::Add(EventTriggerType type, std::function<void(BaseEventData&)> handler) {
    return EntryFor(type).callback->Add(std::move(handler));
}

// The list is public and may hold several entries of one kind, so the search goes on until one of
// them accepts the token. An entry stays in the list after its last handler is gone.
bool EventTrigger::Remove(EventTriggerType type, int token) {
    for (Entry& e : triggers)
        if (e.eventID == type && e.callback->Remove(token)) return true;
    return false;
}

void EventTrigger::Fire(EventTriggerType type, BaseEventData& data) {
    // Entries are copied by handle: a callback may add entries.
    std::vector<std::shared_ptr<Event<BaseEventData&>>> matching;
    for (const Entry& e : triggers)
        if (e.eventID == type && e.callback) matching.push_back(e.callback);
    // The shared pointers keep each callback alive even if a handler erases its entry during the
    // loop.
    for (auto& cb : matching) (*cb)(data);
}

void EventTrigger::OnPointerEnter(PointerEventData& e) { Fire(EventTriggerType::PointerEnter, e); }
void EventTrigger::OnPointerExit(PointerEventData& e) { Fire(EventTriggerType::PointerExit, e); }
void EventTrigger::OnPointerDown(PointerEventData& e) { Fire(EventTriggerType::PointerDown, e); }
void EventTrigger::OnPointerUp(PointerEventData& e) { Fire(EventTriggerType::PointerUp, e); }
void EventTrigger::OnPointerClick(PointerEventData& e) { Fire(EventTriggerType::PointerClick, e); }
void EventTrigger::OnInitializePotentialDrag(PointerEventData& e) { Fire(EventTriggerType::InitializePotentialDrag, e); }
void EventTrigger::OnBeginDrag(PointerEventData& e) { Fire(EventTriggerType::BeginDrag, e); }
void EventTrigger::OnDrag(PointerEventData& e) { Fire(EventTriggerType::Drag, e); }
void EventTrigger::OnEndDrag(PointerEventData& e) { Fire(EventTriggerType::EndDrag, e); }
void EventTrigger::OnDrop(PointerEventData& e) { Fire(EventTriggerType::Drop, e); }
void EventTrigger::OnScroll(PointerEventData& e) { Fire(EventTriggerType::Scroll, e); }
void EventTrigger::OnUpdateSelected(BaseEventData& e) { Fire(EventTriggerType::UpdateSelected, e); }
void EventTrigger::OnSelect(BaseEventData& e) { Fire(EventTriggerType::Select, e); }
void EventTrigger::OnDeselect(BaseEventData& e) { Fire(EventTriggerType::Deselect, e); }
void EventTrigger::OnMove(BaseEventData& e) { Fire(EventTriggerType::Move, e); }
void EventTrigger::OnSubmit(BaseEventData& e) { Fire(EventTriggerType::Submit, e); }
void EventTrigger::OnCancel(BaseEventData& e) { Fire(EventTriggerType::Cancel, e); }

std::unique_ptr<Behaviour> EventTrigger::Clone() const {
    auto copy = std::make_unique<EventTrigger>();
    copy->SetEnabled(enabled());
    for (const Entry& entry : triggers) {
        // A new Entry makes its own callback. Copying the source entry would share one event, and
        // handlers added to the copy would also fire for the original.
        Entry e;
        e.eventID = entry.eventID;
        copy->triggers.push_back(std::move(e));
    }
    return copy;
}

}  // namespace engine
