/*
 * Fires one randomly chosen relation per Start. The first Start collects the "Random" relations
 * into a list that later ones reuse, and both Initialize methods drop it so that it is built anew.
 * In unique mode, uniqueIndex walks through the shuffled list.
 */
#include "player/actions/RandomAction.h"

#include <utility>

#include "engine/core/Random.h"
#include "foundation/data/HashtableExtensions.h"

namespace ViziVuzuza::Actions {

void RandomAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    unique = HashtableExtensions::GetBool(data, "unique", false);
    randomRelations.reset();
}

void RandomAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    if (const auto* source = dynamic_cast<const RandomAction*>(&action))
        static_cast<RandomActionSettings&>(*this) = *source;
    randomRelations.reset();
}

void RandomAction::Start() {
    Scope scope;
    if (!randomRelations && relations) {
        randomRelations.emplace();
        for (const Relation& relation : *relations)
            if (relation.exitPoint && *relation.exitPoint == "Random") randomRelations->push_back(relation);
        if (unique) {
            // No position equals -1, so every candidate may move.
            Shuffle(-1);
            uniqueIndex = 0;
        }
    }
    InvokeRelations("Start");
    if (destroyed() || !randomRelations || randomRelations->empty()) return;

    const size_t count = randomRelations->size();
    size_t pick = 0;
    if (!unique) {
        pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(count)));
    } else {
        if (uniqueIndex >= count) uniqueIndex = 0;
        const size_t i = uniqueIndex;
        // The last candidate of a pass stays put because it is read only after this shuffle. With
        // three, i = 2 holds still, 0 and 1 may swap, and uniqueIndex returns to 0.
        if (i == count - 1) Shuffle(static_cast<int>(i));
        // Advanced before the step runs, so a step that starts this action again takes the next
        // position.
        uniqueIndex = i + 1 >= count ? 0 : i + 1;
        pick = i;
    }
    // A copy: a step that leads back here shuffles the candidates while the entry point still runs.
    const Relation relation = (*randomRelations)[pick];
    InvokeStep(ResolveTarget(relation), relation.inPoint);
}

void RandomAction::Shuffle(int ignoreIndex) {
    if (!randomRelations || randomRelations->empty()) return;
    std::vector<Relation>& list = *randomRelations;
    for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
        const int j = engine::Random::Range(0, i + 1);
        if (i == ignoreIndex || j == ignoreIndex) continue;
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
}

}  // namespace ViziVuzuza::Actions
