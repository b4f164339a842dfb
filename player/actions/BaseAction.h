#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "foundation/data/Value.h"
#include "player/BookContext.h"
#include "player/actions/ActionHandle.h"
#include "player/actions/Relation.h"

namespace ViziVuzuza {
class Node;
class Player;
class Project;
class Scene;
}  // namespace ViziVuzuza

namespace ViziVuzuza::Actions {

// What a run-time copy of an action takes over from its original (Initialize(BaseAction)); each
// kind adds its own such struct, so copying a kind copies its settings.
struct ActionSettings {
    // Shared: cloned actions take the very same list. Null without any.
    std::shared_ptr<const std::vector<Relation>> relations;
    float time = 0.0f;
    int32_t targetObjectId = -1;
    std::shared_ptr<const std::vector<int32_t>> targetObjectIds;  // null when the record has none
};

// The base of every action: a small state machine of a scene, wired to other actions by relations.
// Actions are plain objects owned by their scene; others reach them by record id through the
// project's references, or through an ActionHandle, never by keeping a raw pointer across frames.
//
// Lifecycle driven by the scene: Prepare once after the book is built; on every scene entry
// ResetAction, Awake and (after the transition) AutoStart; Update each frame while the scene is
// shown; Pause / Unpause while a popup covers it; ResetAction again when the scene is left.
class BaseAction : public ActionSettings {
public:
    BaseAction();
    virtual ~BaseAction();
    BaseAction(const BaseAction&) = delete;
    BaseAction& operator=(const BaseAction&) = delete;

    int32_t id = 0;
    // The controller's operations through the context; none outside a player.
    BookContext::Controller* controller() const { return context ? context->controller : nullptr; }
    Player* player = nullptr;  // the controller, for the host's side; actions use `context`
    BookContext* context = nullptr;  // handed down by the scene that built the action
    Project* project = nullptr;
    Scene* scene = nullptr;
    BaseAction* parent = nullptr;
    std::vector<BaseAction*> actions;  // children built from the record, failed ones left out
    engine::Handle<Node> targetNode;
    std::vector<engine::Handle<Node>> targetNodes;  // empty (never absent) after Prepare
    bool autoStart = false;
    // While this action's entry point runs because a relation of another action fired: that action.
    BaseAction* callingAction = nullptr;

    // The cycle guard, shared by every action of every scene: firings counted per rendered frame.
    static inline int renderedFrameCount = 0;
    static inline int recursionCount = 0;
    static constexpr int MAX_RECURSION_COUNT = 1000;

    // Reads the keys every action record has: "relations", "time", "objects", "object".
    virtual void Initialize(const Hashtable& data);
    // Takes the configuration of another action of the same kind (run-time copies of sub-graphs).
    virtual void Initialize(const BaseAction& action);
    virtual void Prepare();
    virtual void Awake();
    virtual void AutoStart();
    // Whether AutoStart reaches the children too (only a group's does).
    virtual bool AutoStartsChildren() const { return false; }
    // Whether a finishing popup game completes this action instead of closing its popup (a
    // custom-complete action while it is active).
    virtual bool TakesPopupCompletion() const { return false; }
    // The player's hooks into the navigation kinds. A scene is entered: told to every action of
    // every shown scene after each switch's middle (scene-change actions fire for their scene).
    virtual void OnSceneChange(Scene* targetScene) { (void)targetScene; }
    // Whether this is the running action that opened the popup scene of that id; closing the popup
    // then completes or stops it and fires its "Close" relations.
    virtual bool OpenedPopup(int32_t popupSceneId) const {
        (void)popupSceneId;
        return false;
    }
    // Maps an entry point name to an operation: "Start"/"On", "Stop"/"Off", "In".
    virtual void InvokeMethod(std::string_view name);
    virtual void StopPlaying() {}
    virtual void In() {}
    virtual void Start();
    virtual void Stop();
    virtual void Complete();
    virtual void ResetAction();
    virtual void Pause();
    virtual void Unpause();
    virtual void Update() {}

    bool HasRelation(std::string_view exitPoint) const;
    // Fires, synchronously and in record order, every relation leaving through exitPoint.
    void InvokeRelations(std::string_view exitPoint);

    // Counts one firing against the per-frame guard. False (after logging "Actions cycling
    // detected") once more than MAX_RECURSION_COUNT firings ran in this rendered frame.
    static bool CountFiring();

    // Destroying. The action and its descendants stop answering at once (handles and references
    // read them as gone, relations skip them) and are freed once no relation chain or scene loop
    // is running, so code further up the stack never touches freed memory.
    static void Destroy(BaseAction* action);
    bool destroyed() const { return !life_->action; }
    ActionHandle handle() const { return ActionHandle(life_); }

    // Held while code walks actions or fires relations: destroyed actions stay in memory until
    // the outermost scope ends.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
    // Frees destroyed actions now when no scope is open (normally done by the outermost scope).
    static void FlushDestroyed();

protected:
    // Starts another action's entry point directly, the way sequence and random steps do: no
    // callingAction, but the firing counts against the cycle guard like a relation.
    void InvokeStep(BaseAction* target, const std::optional<std::string>& inPoint);
    // The relation's target: its own handle when set, else the action registered under its id.
    BaseAction* ResolveTarget(const Relation& relation) const;

private:
    void MarkDestroyed();

    std::shared_ptr<ActionLife> life_;
    static inline int scopeDepth_ = 0;
};

}  // namespace ViziVuzuza::Actions
