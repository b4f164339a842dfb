/*
 * Start runs In, which fires "Start", looks up the dispatcher ids in the book's references and
 * calls Dispatch on what it finds. The ids come from the data or, for a run-time copy, from the
 * original's settings.
 */
#include "player/actions/SenderAction.h"

#include "player/Project.h"
#include "player/actions/DispatcherAction.h"

namespace ViziVuzuza::Actions {

void SenderAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    // Only a typed integer array names several dispatchers; a plain list counts as absent.
    const Value* list = data.Get("dispatchers");
    const IntArrayPtr ids = list ? list->AsInts() : nullptr;
    dispatchers = ids ? std::make_shared<const std::vector<int32_t>>(*ids) : nullptr;
    const Value* single = data.Get("dispatcher");
    const int32_t* id = single ? single->TryGet<int32_t>() : nullptr;
    dispatcher = id ? *id : -1;
}

void SenderAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    // Assigning through the settings base leaves the BaseAction part as the call above set it.
    if (const auto* source = dynamic_cast<const SenderAction*>(&action))
        static_cast<SenderActionSettings&>(*this) = *source;
}

void SenderAction::In() {
    Scope scope;
    InvokeRelations("Start");
    if (destroyed()) return;
    Project* book = project;
    if (!book) return;
    // The lambda captures the book and not this, so the remaining ids are still served if a
    // dispatch ends this action. An id that does not lead to a DispatcherAction is skipped.
    auto dispatch = [book](int32_t id) {
        if (auto* target = dynamic_cast<DispatcherAction*>(book->references.GetAction(id))) target->Dispatch();
    };
    // An empty but present list dispatches nothing; the single id counts only when the list is
    // null.
    if (dispatchers) {
        // Held: a dispatch chain may give this sender other settings.
        const auto ids = dispatchers;
        for (int32_t id : *ids) dispatch(id);
    } else {
        dispatch(dispatcher);
    }
}

}  // namespace ViziVuzuza::Actions
