#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "player/render/IRenderOrder.h"

namespace ViziVuzuza {

// Gives every drawable of the open book one engine sorting order. Drawables register while they
// are enabled and report when their wish changes; once a frame, after every update and late update
// and only after a change, all of them are sorted by their wish (highest first, ties in
// registration order) and numbered from 31999 downward without gaps.
class RenderOrderManager : public engine::Behaviour {
public:
    static constexpr int32_t kTopOrder = 32000;

    std::vector<IRenderOrder*> components;  // registration order until the next sort
    bool updateRequired = false;

    // Appends (no duplicate check) and asks for a sort.
    void Register(IRenderOrder* component);
    // Removes the first occurrence; the others keep their numbers until the next sort.
    void UnRegister(IRenderOrder* component);
    // Takes the drawable's current wish when it changed, and asks for a sort then.
    void UpdatePosition(IRenderOrder* component);
    void UpdateAll() { updateRequired = true; }
    void RemoveAll();

    // The numbering pass; the frame calls it after the late updates.
    void Resort();

    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::pair<int32_t, uint32_t>> keys_;  // reused by every sort
    std::vector<IRenderOrder*> sorted_;
    engine::EventSubscription lateHook_;
};

}  // namespace ViziVuzuza
