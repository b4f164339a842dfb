#pragma once

#include <cstdint>
#include <string>

#include "foundation/data/Value.h"

namespace BookStore {

class UserPreferences;

// One upload of queued analytics events ("events/bulk"): the events taken from the queue when the
// batch was made, their request parameters, and what a reply does to the queue. Each batch keeps
// its own key set, so a reply that arrives late, after a later batch was taken, removes only the
// events that travelled with it; and only a reply that carries a result removes anything: an
// error response or an empty body leaves the events queued for the next batch.
class SyncEventsBatch {
public:
    // Takes the next batch from the queue (UserPreferences::GetSyncEvents).
    static SyncEventsBatch Take(UserPreferences& user);
    explicit SyncEventsBatch(TablePtr events);

    const TablePtr& events() const { return events_; }
    bool Empty() const { return !events_ || events_->Empty(); }

    // "timestamp", "platform", "events" (the records without their queue keys; an entry that is
    // not a table goes as null) and "store".
    TablePtr RequestParams(int32_t timestamp, const std::string& platform, const std::string& storeName) const;

    // Whether a reply confirms the upload: a response table with "result" and no "error".
    static bool IsResult(const Value& reply);
    // On a result, removes this batch's events from the queue (and saves); true when it did.
    bool HandleReply(const Value& reply, UserPreferences& user) const;

private:
    TablePtr events_;
};

}  // namespace BookStore
