#pragma once

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Kinds of events an EventTrigger entry listens to; the numbers are stored in data.
enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

// Receives every kind of event and calls the callbacks of the entries listening to it, in entry
// order. Because it takes every kind, an entity with a trigger is the receiver of drags and
// presses that start on it.
class EventTrigger : public UIBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        std::shared_ptr<Event<BaseEventData&>> callback = std::make_shared<Event<BaseEventData&>>();
    };
    std::vector<Entry> triggers;

    // The entry for a kind (made when missing).
    Entry& EntryFor(EventTriggerType type);
    // Entry for the kind, found or made, with `handler` added; returns the handler's token.
    int Add(EventTriggerType type, std::function<void(BaseEventData&)> handler);
    bool Remove(EventTriggerType type, int token);

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnDrop(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnMove(BaseEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnCancel(BaseEventData& e) override;

    // Copies carry the entries' kinds, in order, each with a callback of its own: listeners
    // belong to the original, but the copy still takes the same events (and so the same drags).
    std::unique_ptr<Behaviour> Clone() const override;

private:
    void Fire(EventTriggerType type, BaseEventData& e);
};

}  // namespace engine
