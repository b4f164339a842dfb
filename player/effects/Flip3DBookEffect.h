#pragma once

#include "player/effects/BaseEffect.h"

namespace ViziVuzuza {

// The 3D book opens at the new page, or turns a page towards it, and the switch folds the objects
// of 3D pop-up pages down before and up after. Until the book itself is there (a book without
// one), its transition is the plain effect's.
class Flip3DBookEffect : public BaseEffect {
public:
    bool ObjectsRevealingRequired() const override { return true; }
};

}  // namespace ViziVuzuza
