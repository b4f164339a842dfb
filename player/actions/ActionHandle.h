#pragma once

#include <memory>

namespace ViziVuzuza::Actions {

class BaseAction;

// Shared between an action and every handle to it; cleared the moment the action is destroyed
// (its memory may live on until the running relation chain has unwound).
struct ActionLife {
    BaseAction* action = nullptr;
};

// Weak reference to an action: get() is null once the action was destroyed.
class ActionHandle {
public:
    ActionHandle() = default;
    ActionHandle(std::nullptr_t) {}
    explicit ActionHandle(std::shared_ptr<ActionLife> life) : life_(std::move(life)) {}

    BaseAction* get() const { return life_ ? life_->action : nullptr; }
    BaseAction* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { life_.reset(); }

private:
    std::shared_ptr<ActionLife> life_;
};

}  // namespace ViziVuzuza::Actions
