#pragma once

#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Entity;
}

namespace Dromet {

enum class BuildPlatform : int32_t { Android = 0, Ios = 1 };

// One platform's objects.
struct TargetPlatform {
    BuildPlatform buildPlatform = BuildPlatform::Android;
    std::vector<engine::Entity*> dependentObjects;
};

// Shows the objects meant for the running platform and hides every other platform's: at creation,
// every listed object is deactivated, then the objects of the first entry for the running
// platform are activated. This build runs as Android (BookStore::ShellPlatform).
class PlatformDependentObjects : public engine::Behaviour {
public:
    std::vector<TargetPlatform> targetPlatforms;

    static BuildPlatform RunningPlatform();

    // Applies the lists; the engine's creation hook runs it when the lists were set up before the
    // behaviour was added, and a scene builder that fills them later calls it itself.
    void Apply();
    void Awake() override { Apply(); }
};

}  // namespace Dromet
