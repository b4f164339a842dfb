/*
 * Runs the wiring between a scene's actions: InvokeRelations looks up each matching relation's
 * target and calls its entry point directly, so a whole chain runs inside the first call.
 * CountFiring caps such chains per rendered frame through counters that all actions share. Because
 * a chain can destroy an action still on the stack, MarkDestroyed just cuts the shared life record
 * and queues the object, and the outermost Scope frees the queue when it closes. Code that walks
 * children or fires relations therefore opens a Scope first and tests destroyed() after each call
 * out.
 */
#include "player/actions/BaseAction.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/Scene.h"

namespace ViziVuzuza::Actions {

namespace {

// Destroyed actions waiting for the outermost scope to end.
std::vector<BaseAction*>& PendingFree() {
    // Holds raw pointers; the destructor takes an action out again, so an entry does not outlive
    // its object.
    static std::vector<BaseAction*> pending;
    return pending;
}

// The engine restarts its frame count on reset; a count left from before must not carry over.
void WatchEngineReset() {
    // The static initialiser runs once, so the handler is registered once however many actions are
    // constructed.
    static const int token = engine::Engine::Instance().onReset.Add([] {
        BaseAction::renderedFrameCount = 0;
        BaseAction::recursionCount = 0;
    });
    (void)token;
}

std::optional<std::string> OptionalString(const Hashtable& table, std::string_view key, bool& malformed) {
    const Value* v = table.Get(key);
    // A missing or null key is simply no value. A value of another type raises the flag, which is
    // never cleared here, so one flag can collect the result of several reads.
    if (!v || v->IsNull()) return std::nullopt;
    if (const std::string* s = v->TryGet<std::string>()) return *s;
    malformed = true;
    return std::nullopt;
}

std::shared_ptr<const std::vector<Relation>> ReadRelations(const ArrayList& list, int32_t ownerId) {
    auto relations = std::make_shared<std::vector<Relation>>();
    relations->reserve(list.Count());
    for (size_t i = 0; i < list.Count(); ++i) {
        const TablePtr& item = list[i].AsTable();
        if (!item) {
            engine::Log::Warning("Relation " + std::to_string(i) + " of action " + std::to_string(ownerId) +
                                 " skipped: not a table");
            continue;
        }
        Relation r;
        TableError error;
        r.actionId = HashtableExtensions::GetInt(*item, "action", 0, error);
        // Starts from the id's error and can only be raised by the two name reads below. One bad
        // key drops this relation and keeps the others.
        bool malformed = static_cast<bool>(error);
        r.inPoint = OptionalString(*item, "in", malformed);
        r.exitPoint = OptionalString(*item, "out", malformed);
        if (malformed) {
            engine::Log::Warning("Relation " + std::to_string(i) + " of action " + std::to_string(ownerId) +
                                 " skipped: malformed");
            continue;
        }
        relations->push_back(std::move(r));
    }
    return relations;
}

}  // namespace

BaseAction::BaseAction() : life_(std::make_shared<ActionLife>()) {
    life_->action = this;
    WatchEngineReset();
}

// Handles share the life record, so clearing its pointer makes those still held read as null.
// Leaving the queue keeps an action deleted directly from being released a second time.
BaseAction::~BaseAction() {
    life_->action = nullptr;
    auto& pending = PendingFree();
    pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
}

void BaseAction::Initialize(const Hashtable& data) {
    // The id has to be set before this call, since the warnings name it. Without a "relations"
    // list the current one stays.
    if (ListPtr list = HashtableExtensions::GetList(data, "relations")) relations = ReadRelations(*list, id);
    if (const Value* t = data.Get("time")) time = t->IsNumber() ? static_cast<float>(t->NumberAsDouble()) : 0.0f;
    if (ListPtr list = HashtableExtensions::GetList(data, "objects")) {
        auto ids = std::make_shared<std::vector<int32_t>>();
        ids->reserve(list->Count());
        bool skipped = false;
        for (const Value& v : *list) {
            // Only 32-bit integer entries are taken; others are dropped with a single warning for
            // the whole list.
            if (const int32_t* n = v.TryGet<int32_t>())
                ids->push_back(*n);
            else
                skipped = true;
        }
        if (skipped)
            engine::Log::Warning("Action " + std::to_string(id) + ": \"objects\" entries that are not ids skipped");
        targetObjectIds = std::move(ids);
    }
    const Value* object = data.Get("object");
    const int32_t* objectId = object ? object->TryGet<int32_t>() : nullptr;
    // -1 stands for no target; Prepare looks up ids from 0 upwards.
    targetObjectId = objectId ? *objectId : -1;
}

// Assigns just the settings part, so the copy keeps its own id, scene, children and life record,
// while the relation and target lists are shared with the original.
void BaseAction::Initialize(const BaseAction& action) { static_cast<ActionSettings&>(*this) = action; }

void BaseAction::Prepare() {
    callingAction = nullptr;
    // With a negative id, targetNode is left as it was. The list below is always rebuilt, and ids
    // that find no node are left out, so its positions need not match targetObjectIds.
    if (targetObjectId >= 0) targetNode = project ? project->references.GetNode(targetObjectId) : nullptr;
    targetNodes.clear();
    if (targetObjectIds && project) {
        for (int32_t target : *targetObjectIds)
            if (Node* node = project->references.GetNode(target)) targetNodes.emplace_back(node);
    }
    Scope scope;
    for (BaseAction* child : actions)
        if (child && !child->destroyed()) child->Prepare();
}

void BaseAction::Awake() {
    Scope scope;
    for (BaseAction* child : actions)
        if (child && !child->destroyed()) child->Awake();
}

// Start may set off a chain that destroys this action. The scope keeps the memory readable, so
// destroyed() can still be asked before going on to the children.
void BaseAction::AutoStart() {
    Scope scope;
    callingAction = nullptr;
    if (autoStart) Start();
    if (!destroyed() && AutoStartsChildren())
        for (BaseAction* child : actions)
            if (child && !child->destroyed()) child->AutoStart();
}

// An unknown or empty name does nothing, which is what a relation without an "in" name passes.
void BaseAction::InvokeMethod(std::string_view name) {
    if (name == "Start" || name == "On")
        Start();
    else if (name == "Stop" || name == "Off")
        Stop();
    else if (name == "In")
        In();
}

void BaseAction::Start() { InvokeRelations("Start"); }

// Playback stops before the relations fire; in the other order, a chain that started this action
// again would have its new playback stopped.
void BaseAction::Stop() {
    StopPlaying();
    InvokeRelations("Stop");
}

void BaseAction::Complete() {
    StopPlaying();
    InvokeRelations("Complete");
}

// Stops this action and its children without firing any relation, unlike Stop and Complete.
void BaseAction::ResetAction() {
    Scope scope;
    StopPlaying();
    for (BaseAction* child : actions)
        if (child && !child->destroyed()) child->ResetAction();
}

// Works by the scene's tag, so it reaches all tweens carrying that tag, not just those this action
// started.
void BaseAction::Pause() {
    if (scene) Tween::Pause(std::vector<std::string>{scene->tweenSceneTag});
}

void BaseAction::Unpause() {
    if (scene) Tween::Unpause(std::vector<std::string>{scene->tweenSceneTag});
}

bool BaseAction::HasRelation(std::string_view exitPoint) const {
    if (!relations) return false;
    return std::any_of(relations->begin(), relations->end(),
                       [&](const Relation& r) { return r.exitPoint && *r.exitPoint == exitPoint; });
}

BaseAction* BaseAction::ResolveTarget(const Relation& relation) const {
    if (BaseAction* own = relation.action.get()) return own;
    if (!project) return nullptr;
    return project->references.GetAction(relation.actionId);
}

bool BaseAction::CountFiring() {
    const int frame = engine::Time::renderedFrameCount();
    // The count is cleared lazily, by the first firing of a new frame.
    if (frame != renderedFrameCount) {
        recursionCount = 0;
        renderedFrameCount = frame;
    }
    ++recursionCount;
    // With the limit at 1000, firing 1000 still runs and firing 1001 is refused, as are later ones
    // in the same frame.
    if (recursionCount > MAX_RECURSION_COUNT) {
        engine::Log::Error("Actions cycling detected");
        return false;
    }
    return true;
}

void BaseAction::InvokeRelations(std::string_view exitPoint) {
    if (!relations || destroyed()) return;
    Scope scope;
    // Held: a relation chain may give this action another list (a copy taking its settings).
    const std::shared_ptr<const std::vector<Relation>> list = relations;
    for (const Relation& relation : *list) {
        // A chain set off by an earlier relation may have destroyed this action.
        if (destroyed()) return;
        if (!relation.exitPoint || *relation.exitPoint != exitPoint) continue;
        BaseAction* target = ResolveTarget(relation);
        if (!target) continue;
        // Gives up the remaining relations too, not just this one, so a cycle unwinds quickly.
        if (!CountFiring()) return;
        target->callingAction = this;
        target->InvokeMethod(relation.inPoint ? std::string_view(*relation.inPoint) : std::string_view());
        // The target may have been destroyed by its own call; it is still in memory because of the
        // scope above.
        if (!target->destroyed()) target->callingAction = nullptr;
    }
}

void BaseAction::InvokeStep(BaseAction* target, const std::optional<std::string>& inPoint) {
    if (!target || target->destroyed()) return;
    Scope scope;
    if (!CountFiring()) return;
    target->InvokeMethod(inPoint ? std::string_view(*inPoint) : std::string_view());
}

// Queues the parent before its children, and the flush takes from the back: P with children A and
// B is queued P, A, B and freed B, A, P. The destroyed() test keeps an action from being queued
// twice.
void BaseAction::MarkDestroyed() {
    if (destroyed()) return;
    life_->action = nullptr;
    PendingFree().push_back(this);
    for (BaseAction* child : actions)
        if (child) child->MarkDestroyed();
}

void BaseAction::Destroy(BaseAction* action) {
    if (!action || action->destroyed()) return;
    action->MarkDestroyed();
    if (scopeDepth_ == 0) FlushDestroyed();
}

void BaseAction::FlushDestroyed() {
    if (scopeDepth_ != 0) return;
    auto& pending = PendingFree();
    // Reads the back afresh on each turn and removes the entry before releasing it, because a
    // destructor edits this list.
    while (!pending.empty()) {
        BaseAction* action = pending.back();
        pending.pop_back();
        // The scene owns its actions; one without a scene belongs to whoever made it.
        if (action->scene) action->scene->ReleaseAction(action);
    }
}

BaseAction::Scope::Scope() { ++scopeDepth_; }

BaseAction::Scope::~Scope() {
    // The depth must drop first, as FlushDestroyed returns at once while it is above zero. An
    // inner scope going from 2 to 1 frees nothing.
    if (--scopeDepth_ == 0 && !PendingFree().empty()) FlushDestroyed();
}

}  // namespace ViziVuzuza::Actions
