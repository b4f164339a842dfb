#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Removes its handler from the event when it goes out of scope (or on Reset()); safe if the event
// went first.
class EventSubscription {
public:
    EventSubscription() = default;
    explicit EventSubscription(std::function<void()> remove) : remove_(std::move(remove)) {}
    EventSubscription(EventSubscription&& o) noexcept : remove_(std::move(o.remove_)) { o.remove_ = nullptr; }
    EventSubscription& operator=(EventSubscription&& o) noexcept {
        if (this != &o) {
            Reset();
            remove_ = std::move(o.remove_);
            o.remove_ = nullptr;
        }
        return *this;
    }
    EventSubscription(const EventSubscription&) = delete;
    EventSubscription& operator=(const EventSubscription&) = delete;
    ~EventSubscription() { Reset(); }
    void Reset() {
        if (remove_) remove_();
        remove_ = nullptr;
    }

private:
    std::function<void()> remove_;
};

// Multicast callback list. Firing works on a snapshot: handlers added while firing wait for the next
// fire, and a handler removed while firing is not called after its removal. Main thread only.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Returns a token for Remove (never 0).
    int Add(Handler handler) {
        auto entry = std::make_shared<Entry>();
        entry->token = nextToken_++;
        entry->handler = std::move(handler);
        auto list = std::make_shared<List>(list_ ? *list_ : List());
        list->push_back(entry);
        list_ = std::move(list);
        return entry->token;
    }

    // Add, with the removal tied to the returned object's lifetime.
    [[nodiscard]] EventSubscription Subscribe(Handler handler) {
        int token = Add(std::move(handler));
        std::weak_ptr<bool> alive = alive_;
        return EventSubscription([this, token, alive] {
            if (alive.lock()) Remove(token);
        });
    }

    bool Remove(int token) {
        if (!list_) return false;
        for (size_t i = 0; i < list_->size(); ++i) {
            if ((*list_)[i]->token != token) continue;
            (*list_)[i]->removed = true;
            auto list = std::make_shared<List>(*list_);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            list_ = std::move(list);
            return true;
        }
        return false;
    }

    void Clear() {
        if (!list_) return;
        for (auto& entry : *list_) entry->removed = true;
        list_.reset();
    }

    bool empty() const { return !list_ || list_->empty(); }
    size_t size() const { return list_ ? list_->size() : 0; }

    void operator()(Args... args) const {
        // Holding the snapshot keeps it alive even if a handler changes the list; no copy per fire.
        std::shared_ptr<const List> snapshot = list_;
        if (!snapshot) return;
        for (const auto& entry : *snapshot) {
            if (entry->removed) continue;
            std::shared_ptr<Entry> keep = entry;
            keep->handler(args...);
        }
    }

private:
    struct Entry {
        int token = 0;
        bool removed = false;
        Handler handler;
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    std::shared_ptr<const List> list_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int nextToken_ = 1;
};

}  // namespace engine
