#pragma once

#include "engine/core/Behaviour.h"
#include "foundation/data/Value.h"

namespace ViziVuzuza {
class Node;
}

namespace ViziVuzuza::Components {

// The base of every node component: built once from its record by the component factory, put back
// to its record state on every scene entry.
class BaseComponent : public engine::Behaviour {
public:
    Node* node = nullptr;  // the owning node; null for a scene's own components

    // Once, at book load, with the component's record (null when the record is not a table).
    virtual void Initialize(const TablePtr& data) { (void)data; }
    // On every scene entry.
    virtual void Reset() {}
};

}  // namespace ViziVuzuza::Components
