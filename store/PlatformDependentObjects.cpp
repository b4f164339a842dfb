/*
 * Applies the per-platform object lists in two passes, first hiding everything and then showing
 * one entry's objects. Null entries are skipped in both.
 */
#include "store/PlatformDependentObjects.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "store/ShellPlatform.h"

namespace Dromet {

BuildPlatform PlatformDependentObjects::RunningPlatform() {
    return BookStore::ShellPlatform::CountsAsAndroid() ? BuildPlatform::Android : BuildPlatform::Ios;
}

void PlatformDependentObjects::Apply() {
    // Hiding comes first so that an object listed for both platforms ends up visible.
    for (const TargetPlatform& target : targetPlatforms)
        for (engine::Entity* object : target.dependentObjects)
            if (object) object->SetActive(false);
    const BuildPlatform running = RunningPlatform();
    for (const TargetPlatform& target : targetPlatforms) {
        if (target.buildPlatform != running) continue;
        for (engine::Entity* object : target.dependentObjects)
            if (object) object->SetActive(true);
        // Only the first matching entry counts; objects found solely in a later duplicate stay
        // hidden.
        return;
    }
    // Reached when no entry matches; an empty list stays silent.
    if (!targetPlatforms.empty()) {
        engine::Log::Warning("\"" + entity()->name +
                             "\" lists objects for other platforms only; add an entry for Android to show any.");
    }
}

}  // namespace Dromet
