#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine {

class Entity;

// Fades, disables and hides from pointers everything below it at once. Groups multiply down the
// hierarchy until one ignores its parents.
class CanvasGroup : public UIBehaviour {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v);
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v);

    // Product of the enabled groups' alphas at and above the entity.
    static float InheritedAlpha(const Entity* entity);
    // False when an enabled group at or above the entity has interactable (or blocksRaycasts) off.
    static bool AllowsInteraction(const Entity* entity);
    static bool AllowsRaycasts(const Entity* entity);

    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }
    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<CanvasGroup>(*this); }

private:
    // Tells every UI behaviour below that the groups changed.
    void Changed();

    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
