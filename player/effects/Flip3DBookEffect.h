#pragma once

#include "player/effects/BaseEffect.h"

namespace ViziVuzuza {

// The 3D book opens at the new page, or turns a page towards it, and the switch folds the objects
// of 3D pop-up pages down before and up after. Without the book itself (a book that has none), its
// transition is the plain effect's.
class Flip3DBookEffect : public BaseEffect {
public:
    // The pause before a closed book opens, so the reader sees it lying shut first.
    static constexpr float OpenDelay = 0.5f;

    bool ObjectsRevealingRequired() const override { return true; }
    void Process(Callback onComplete) override;
};

}  // namespace ViziVuzuza
