/*
 * Tallies unknown kinds in two lists and turns them into log lines. Both entry points go through
 * Count, whose result tells a new kind from a repeat, and flushed_ decides whether a new one is
 * logged at once or waits for Flush.
 */
#include "player/UnknownKindsLog.h"

#include <utility>

#include "engine/core/Log.h"

namespace ViziVuzuza {

namespace {

constexpr const char* kComponentLine = "Unknown component: ";
constexpr const char* kActionLine = "Action not found: ";

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// firstRecord is moved from only when an entry is added, so a repeat raises the count and keeps
// the earlier record.
bool UnknownKindsLog::Count(std::vector<Kind>& kinds, std::string_view name, std::string&& firstRecord) {
    for (Kind& kind : kinds)
        if (kind.name == name) {
            ++kind.count;
            return false;
        }
    kinds.push_back({std::string(name), std::move(firstRecord), 1});
    return true;
}

void UnknownKindsLog::Component(UnknownKindsLog* log, std::string_view key) {
    const bool fresh = !log || Count(log->components_, key, {});
    if (fresh && (!log || log->flushed_)) engine::Log::Error(kComponentLine + std::string(key));
}

void UnknownKindsLog::Action(UnknownKindsLog* log, std::string_view type, std::string recordText) {
    if (!log) {
        engine::Log::Info(kActionLine + recordText);
        return;
    }
    const bool atOnce = log->flushed_;
    // Built before Count, which may move recordText away.
    const std::string line = atOnce ? kActionLine + recordText : std::string();
    if (Count(log->actions_, type, std::move(recordText)) && atOnce) engine::Log::Info(line);
}

void UnknownKindsLog::Flush() {
    if (flushed_) return;
    // Set once and never cleared here, so a second Flush prints nothing.
    flushed_ = true;
    for (const Kind& kind : components_)
        engine::Log::Error(kComponentLine + kind.name + " (" + Counted(kind.count, "node", "nodes") + ")");
    for (const Kind& kind : actions_)
        engine::Log::Info(kActionLine + kind.firstRecord + " (" + Counted(kind.count, "action", "actions") +
                          " of type \"" + kind.name + "\")");
}

}  // namespace ViziVuzuza
