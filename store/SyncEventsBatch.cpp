/*
 * Carries queued events from UserPreferences into an upload and clears them from the queue once a
 * reply confirms it. Take copies a batch, RequestParams shapes it for the server, and HandleReply
 * has the same keys deleted. The queue stays untouched until then, so an upload that failed can be
 * repeated.
 */
#include "store/SyncEventsBatch.h"

#include "store/UserPreferences.h"

namespace BookStore {

SyncEventsBatch SyncEventsBatch::Take(UserPreferences& user) { return SyncEventsBatch(user.GetSyncEvents()); }

SyncEventsBatch::SyncEventsBatch(TablePtr events) : events_(std::move(events)) {
    // A null table becomes an empty one, because RequestParams and HandleReply dereference events_
    // without a check.
    if (!events_) events_ = std::make_shared<Hashtable>();
}

TablePtr SyncEventsBatch::RequestParams(int32_t timestamp, const std::string& platform,
                                        const std::string& storeName) const {
    auto list = std::make_shared<ArrayList>();
    list->Reserve(events_->Count());
    for (const auto& entry : *events_) list->Add(entry.value.IsTable() ? entry.value : Value());
    auto params = std::make_shared<Hashtable>();
    params->Set("timestamp", timestamp);
    params->Set("platform", platform);
    params->Set("events", Value(list));
    params->Set("store", storeName);
    return params;
}

bool SyncEventsBatch::IsResult(const Value& reply) {
    const TablePtr& table = reply.AsTable();
    return table && table->Contains("result") && !table->Contains("error");
}

bool SyncEventsBatch::HandleReply(const Value& reply, UserPreferences& user) const {
    if (!IsResult(reply)) return false;
    user.RemoveSyncedEvents(*events_);
    return true;
}

}  // namespace BookStore
