#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The registry of started tweens: a flat array stepped once a frame and compacted in place, plus an
// index of entries by a key (the instance id of the transform a tween drives), so a starting tween
// finds the ones it overrides without walking them all. It knows its entries only as Entry: things
// that step, can be ended, and say whether they stopped. Main thread only.
class TweenRegistry {
public:
    class Entry {
    public:
        Entry() = default;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        virtual ~Entry() = default;

        bool stop = true;  // not running: never started, ended or stopped; dropped at the next step
        bool registered() const { return registered_; }
        // Grows with every registration: sorting by it gives the registry's slot order.
        uint32_t registrationOrder() const { return order_; }

    protected:
        // One frame step.
        virtual void Step() = 0;
        // Ends the run without calling back (a step that failed, an engine reset).
        virtual void Abort() = 0;

    private:
        friend class TweenRegistry;
        bool registered_ = false;
        int32_t indexKey_ = 0;    // the key it is indexed under, 0 when not indexed
        int32_t indexSlot_ = -1;  // its place in that key's list
        uint32_t order_ = 0;      // registration order: the registry's slot order
    };

    // Frame times of the current (or last) step; realDeltaTime is at most 0.1 s.
    static inline float deltaTime = 0.0f;
    static inline float realDeltaTime = 0.0f;

    // Appends a started entry unless it is registered already.
    static void Register(std::shared_ptr<Entry> entry);
    // Drops stopped entries and steps the others that were registered when the step began; entries
    // registered during the step wait for the next one. No allocation.
    static void Step(float deltaTime, float unscaledDeltaTime);
    // Ends (Abort) and drops every entry.
    static void Clear();
    // The slots and the number used (slots may be empty while a step compacts).
    static const std::vector<std::shared_ptr<Entry>>& Slots(int& count);

    // Files a registered entry under key (moving it from an earlier key); key 0 takes it out.
    static void Index(Entry& entry, int32_t key);
    // Calls f with every indexed entry under key that has not stopped, in registration order,
    // taking stopped ones out of the index on the way (a restart files them again). f must not
    // start, stop or index anything: collect and act afterwards.
    template <class F>
    static void ForEachIndexed(int32_t key, F&& f);

private:
    struct State;
    static State& state();
    static std::vector<Entry*>* IndexList(int32_t key);
};

template <class F>
void TweenRegistry::ForEachIndexed(int32_t key, F&& f) {
    std::vector<Entry*>* list = IndexList(key);
    if (!list) return;
    for (size_t i = 0; i < list->size();) {
        Entry* entry = (*list)[i];
        if (entry->stop) {
            Index(*entry, 0);  // the last entry moves into slot i
            if (!(list = IndexList(key))) return;
            continue;
        }
        f(*entry);
        ++i;
    }
}
