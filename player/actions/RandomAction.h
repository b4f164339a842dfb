#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// What a run-time copy of a random action takes over from its original.
struct RandomActionSettings {
    bool unique = false;
};

// Each Start fires "Start" and then calls the entry point of one of its "Random" relations
// directly: any of them at random, or with "unique" each once per pass through a shuffled order.
class RandomAction : public BaseAction, public RandomActionSettings {
public:
    size_t uniqueIndex = 0;  // the next position in the shuffled order
    // The candidates, fixed at the first Start; none until then.
    std::optional<std::vector<Relation>> randomRelations;

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void StopPlaying() override {}
    void Start() override;
    // Reorders the candidates in place; the one at ignoreIndex (when it is a position) stays put.
    void Shuffle(int ignoreIndex);
};

}  // namespace ViziVuzuza::Actions
