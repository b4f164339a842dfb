#include "foundation/tween/TweenDriver.h"

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/core/Time.h"
#include "foundation/tween/TweenRegistry.h"

namespace {

struct DriverState {
    engine::Handle<TweenDriver> driver;
    bool initialized = false;
    bool resetHooked = false;
};

DriverState& state() {
    static DriverState s;
    return s;
}

}  // namespace

TweenDriver* TweenDriver::instance() { return state().driver.get(); }

bool TweenDriver::initialized() { return state().initialized; }

void TweenDriver::Ensure() {
    DriverState& s = state();
    if (!s.resetHooked) {
        s.resetHooked = true;
        engine::Engine::Instance().onReset.Add([] {
            TweenRegistry::Clear();
            state().driver.reset();
        });
    }
    if (s.driver) return;
    // An entity of that name is reused only when it already drives tweens: a book node that happens
    // to be called "Tween" would take the driver down with its page.
    engine::Entity* entity = engine::Entity::Find("Tween");
    if (!entity || !entity->GetBehaviour<TweenDriver>()) {
        entity = engine::Entity::Create("Tween");
        engine::Entity::DontDestroyOnLoad(entity);
    }
    s.driver = entity->GetOrAddBehaviour<TweenDriver>();
    s.initialized = true;
}

void TweenDriver::Update() {
    // A second driver (added by hand) must not step the registry twice.
    if (state().driver.get() != this) return;
    TweenRegistry::Step(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}
