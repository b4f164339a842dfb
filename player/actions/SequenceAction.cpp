#include "player/actions/SequenceAction.h"

#include "foundation/data/HashtableExtensions.h"

namespace ViziVuzuza::Actions {

void SequenceAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    loop = HashtableExtensions::GetBool(data, "loop", false);
}

void SequenceAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    if (const auto* source = dynamic_cast<const SequenceAction*>(&action))
        static_cast<SequenceActionSettings&>(*this) = *source;
}

void SequenceAction::Start() {
    Scope scope;
    // Held: the "Start" relations below may give this action another list.
    const auto list = relations;
    const size_t count = list ? list->size() : 0;
    ActionHandle step;
    std::optional<std::string> inPoint;
    if (index < count) {
        const Relation& relation = (*list)[index];
        inPoint = relation.inPoint;
        // A copied sub-graph's steps reach its own copies, as its relations do.
        if (BaseAction* target = ResolveTarget(relation)) step = target->handle();
    }
    if (loop)
        index = index + 1 >= count ? 0 : index + 1;
    else if (index < count)
        ++index;
    InvokeRelations("Start");
    if (destroyed()) return;
    InvokeStep(step.get(), inPoint);
}

void SequenceAction::ResetAction() {
    BaseAction::ResetAction();
    index = 0;
}

}  // namespace ViziVuzuza::Actions
