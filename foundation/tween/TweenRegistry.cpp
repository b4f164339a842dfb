#include "foundation/tween/TweenRegistry.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace {

constexpr size_t kInitialSlots = 100;

}  // namespace

struct TweenRegistry::State {
    std::vector<std::shared_ptr<Entry>> slots = std::vector<std::shared_ptr<Entry>>(kInitialSlots);
    int count = 0;
    bool walking = false;
    uint32_t nextOrder = 0;
    // Keys are instance ids, never reused: a list that empties goes.
    std::unordered_map<int32_t, std::vector<Entry*>> index;
};

TweenRegistry::State& TweenRegistry::state() {
    static State s;
    return s;
}

void TweenRegistry::Register(std::shared_ptr<Entry> entry) {
    if (!entry || entry->registered_) return;
    State& s = state();
    if (s.count == static_cast<int>(s.slots.size())) s.slots.resize(s.slots.size() * 2);
    entry->registered_ = true;
    entry->order_ = s.nextOrder++;
    s.slots[static_cast<size_t>(s.count++)] = std::move(entry);
}

void TweenRegistry::Step(float stepDeltaTime, float unscaledDeltaTime) {
    State& s = state();
    if (s.count < 1 || s.walking) return;
    deltaTime = stepDeltaTime;
    realDeltaTime = unscaledDeltaTime > 0.1f ? 0.1f : unscaledDeltaTime;

    // Entries registered during the walk are appended behind `stepping` and first stepped next
    // frame; entries stopped ahead of the walk are dropped unstepped. Each kept entry moves down
    // before its step, so the registry holds it throughout.
    s.walking = true;
    const int stepping = s.count;
    int kept = 0;
    for (int i = 0; i < s.count; ++i) {
        std::shared_ptr<Entry>& slot = s.slots[static_cast<size_t>(i)];
        if (!slot) continue;
        if (slot->stop) {
            // Released at the end of this iteration: its destructor may start tweens of its own.
            std::shared_ptr<Entry> dropped = std::move(slot);
            Index(*dropped, 0);
            dropped->registered_ = false;
            continue;
        }
        Entry* entry = slot.get();
        if (i != kept) s.slots[static_cast<size_t>(kept)] = std::move(slot);
        ++kept;
        if (i >= stepping) continue;
        try {
            entry->Step();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Tween step failed: ") + e.what());
            entry->Abort();
        } catch (...) {
            engine::Log::Error("Tween step failed");
            entry->Abort();
        }
    }
    s.count = kept;
    s.walking = false;
}

void TweenRegistry::Clear() {
    State& s = state();
    for (int i = 0; i < s.count; ++i)
        if (const auto& entry = s.slots[static_cast<size_t>(i)]; entry && !entry->stop) entry->Abort();
    if (s.walking) return;  // the walk drops them
    std::vector<std::shared_ptr<Entry>> old(kInitialSlots);
    old.swap(s.slots);
    const int oldCount = s.count;
    s.count = 0;
    for (int i = 0; i < oldCount; ++i)
        if (const auto& entry = old[static_cast<size_t>(i)]) {
            Index(*entry, 0);
            entry->registered_ = false;
        }
    // `old` goes last, once the registry is consistent again.
}

const std::vector<std::shared_ptr<TweenRegistry::Entry>>& TweenRegistry::Slots(int& count) {
    State& s = state();
    count = s.count;
    return s.slots;
}

std::vector<TweenRegistry::Entry*>* TweenRegistry::IndexList(int32_t key) {
    State& s = state();
    auto it = s.index.find(key);
    return it == s.index.end() ? nullptr : &it->second;
}

void TweenRegistry::Index(Entry& entry, int32_t key) {
    if (entry.indexKey_ == key) return;
    State& s = state();
    if (entry.indexKey_ != 0) {
        // Order within a list does not matter (readers sort by registration), so the last entry
        // fills the hole.
        std::vector<Entry*>& list = s.index[entry.indexKey_];
        Entry* last = list.back();
        list[static_cast<size_t>(entry.indexSlot_)] = last;
        last->indexSlot_ = entry.indexSlot_;
        list.pop_back();
        if (list.empty()) s.index.erase(entry.indexKey_);
        entry.indexKey_ = 0;
        entry.indexSlot_ = -1;
    }
    if (key == 0 || !entry.registered_) return;
    std::vector<Entry*>& list = s.index[key];
    entry.indexKey_ = key;
    entry.indexSlot_ = static_cast<int32_t>(list.size());
    list.push_back(&entry);
}
