/*
 * Start copies this action's values into static members shared by all instances, and Awake sets
 * those to the defaults.
 */
#include "player/actions/SetBrushAction.h"

#include "foundation/data/HashtableExtensions.h"

namespace ViziVuzuza::Actions {

void SetBrushAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    radius = HashtableExtensions::GetFloat(data, "radius", -1.0f);
    hardness = HashtableExtensions::GetFloat(data, "hardness", -1.0f);
}

void SetBrushAction::Awake() {
    BaseAction::Awake();
    Radius = kDefaultRadius;
    Hardness = kDefaultHardness;
}

void SetBrushAction::Start() {
    // Zero is a real value here, and radius and hardness are tested separately, so one can change
    // without the other.
    if (radius >= 0) Radius = radius;
    if (hardness >= 0) Hardness = hardness;
    InvokeRelations("Start");
}

}  // namespace ViziVuzuza::Actions
