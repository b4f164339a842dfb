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

namespace {

using Key = std::pair<int32_t, uint32_t>;

// Highest wish first, ties in registration order.
bool Before(const Key& a, const Key& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; }

// Sorts keys that are nearly in order by moving each one back to its place, giving up once more
// than `budget` moves were needed (the keys are left a permutation of themselves, partly sorted).
bool InsertionSort(std::vector<Key>& keys, size_t budget) {
    for (size_t i = 1; i < keys.size(); ++i) {
        if (!Before(keys[i], keys[i - 1])) continue;
        const Key moving = keys[i];
        size_t j = i;
        do {
            keys[j] = keys[j - 1];
            --j;
            if (budget == 0) {
                keys[j] = moving;
                return false;
            }
            --budget;
        } while (j > 0 && Before(moving, keys[j - 1]));
        keys[j] = moving;
    }
    return true;
}

}  // namespace

void RenderOrderManager::Resort() {
    // Sort keys with their registration index: the index breaks ties, which makes any sort give the
    // same order and reads each wish once.
    keys_.clear();
    for (size_t i = 0; i < components.size(); ++i)
        keys_.emplace_back(components[i]->SortingOrder(), static_cast<uint32_t>(i));
    // Registration order is the order of the last pass, so between two passes only the drawables
    // that moved are out of place: moving each back to its place costs about as many steps as they
    // moved. Many moves at once take the general sort.
    if (!InsertionSort(keys_, 4 * keys_.size() + 64)) std::sort(keys_.begin(), keys_.end(), Before);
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
