#include "player/render/RenderOrderManager.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace ViziVuzuza {

void RenderOrderManager::Awake() {
    // After every behaviour's late update, so moves made anywhere in the frame are in this sort.
    lateHook_ = engine::Engine::Instance().onLateUpdate.Subscribe([this] {
        if (updateRequired && isActiveAndEnabled()) Resort();
    });
}

void RenderOrderManager::OnDestroy() {
    lateHook_.Reset();
}

void RenderOrderManager::Register(IRenderOrder* component) {
    if (!component) return;
    components.push_back(component);
    updateRequired = true;
}

void RenderOrderManager::UnRegister(IRenderOrder* component) {
    auto it = std::find(components.begin(), components.end(), component);
    if (it != components.end()) components.erase(it);
}

void RenderOrderManager::UpdatePosition(IRenderOrder* component) {
    if (!component) return;
    int32_t wish = component->VirtualRenderOrder();
    if (wish == component->SortingOrder()) return;
    component->SetSortingOrder(wish);
    updateRequired = true;
}

void RenderOrderManager::RemoveAll() {
    components.clear();
    updateRequired = false;
}

void RenderOrderManager::Resort() {
    // Sort keys with their registration index: the index breaks ties, which makes the plain sort
    // stable and reads each wish once.
    keys_.clear();
    for (size_t i = 0; i < components.size(); ++i)
        keys_.emplace_back(components[i]->SortingOrder(), static_cast<uint32_t>(i));
    std::sort(keys_.begin(), keys_.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    sorted_.clear();
    for (const auto& key : keys_) sorted_.push_back(components[key.second]);
    components.swap(sorted_);
    updateRequired = false;

    int32_t counter = kTopOrder;
    // A drawable told its number may register or unregister others; walk a stable copy.
    sorted_ = components;
    for (IRenderOrder* component : sorted_) {
        --counter;
        component->SetRendererSortingOrder(counter);
        component->SetRenderOrder(counter);
    }
}

}  // namespace ViziVuzuza
