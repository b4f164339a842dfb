/*
 * Builds a scene from its data record and drives the actions and the popup that belong to it.
 * Initialize reads the record, finds the camera, parses the action tree and picks the page shader;
 * the playing methods then run over the finished lists each time the scene is shown. Actions are
 * owned by one list of unique pointers, while the top-level list, the list of all actions and each
 * parent's child list hold raw pointers to them, so whatever frees an action must also take it out
 * of those lists. The lower part feeds arriving textures into two page materials that are made on
 * first use.
 */
#include "player/Scene.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/JSON.h"
#include "foundation/tween/Tween.h"
#include "player/BaseAddon.h"
#include "player/Node.h"
#include "player/BookContext.h"
#include "player/Project.h"
#include "player/actions/ActionFactory.h"
#include "player/actions/BaseAction.h"
#include "player/minigames/BasePopup.h"
#include "player/components/NodeDrawable.h"
#include "player/render/RenderOrderManager.h"
#include "player/minigames/PopupFactory.h"

namespace ViziVuzuza {

using Actions::BaseAction;

namespace {

// The record string is the spelling used in book data; the name appears in entity names.
struct TypeEntry {
    std::string_view record;
    Scene::Type type;
    const char* name;
};
// Parsing, naming and the warning text all read this one table. A scene type without a row here
// could not be chosen from a record, and TypeName would call it "MainMenu".
constexpr std::array typeNames{
    TypeEntry{"mainmenu", Scene::Type::MainMenu, "MainMenu"},
    TypeEntry{"contents", Scene::Type::Contents, "Contents"},
    TypeEntry{"hud", Scene::Type::HUD, "HUD"},
    TypeEntry{"hud_popup", Scene::Type::HUDPopup, "HUDPopup"},
    TypeEntry{"scene3d", Scene::Type::Scene3D, "Scene3D"},
    TypeEntry{"scene2d", Scene::Type::Scene2D, "Scene2D"},
    TypeEntry{"read_page", Scene::Type::ReadPage, "ReadPage"},
    TypeEntry{"popup", Scene::Type::Popup, "Popup"},
    TypeEntry{"video", Scene::Type::Video, "Video"},
};

// Falls back to the plain text form when the record cannot be encoded as JSON, so a log line still
// shows something of it.
std::string RecordText(const TablePtr& record) {
    return JSON::JsonEncode(Value(record)).ValueOr(Value(record).ToText());
}

}  // namespace

// The match is exact, including case: "popup" is found, while "Popup" falls through to MainMenu.
Scene::Type Scene::TypeFromString(std::string_view text) {
    for (const TypeEntry& t : typeNames)
        if (t.record == text) return t.type;
    return Type::MainMenu;
}

std::vector<std::string_view> Scene::TypeRecordNames() {
    std::vector<std::string_view> names;
    for (const TypeEntry& t : typeNames) names.push_back(t.record);
    return names;
}

const char* Scene::TypeName(Type type) {
    for (const auto& t : typeNames)
        if (t.type == type) return t.name;
    return "MainMenu";
}

Scene::Filter Scene::FilterFromString(std::string_view text) {
    if (text == "READ_TO_ME") return Filter::ReadToMe;
    if (text == "READ_MYSELF") return Filter::ReadMySelf;
    if (text == "RATE_BEFORE") return Filter::RateBefore;
    if (text == "RATE_AFTER") return Filter::RateAfter;
    return Filter::All;
}

Scene::Transition Scene::TransitionFromString(std::string_view text) {
    if (text == "fade") return Transition::Fade;
    if (text == "screen_flip") return Transition::ScreenFlip;
    return Transition::Default;
}

Scene::Scene() = default;

Scene::~Scene() = default;

void Scene::Initialize() {
    tweenSceneTag = "scene-" + std::to_string(id) + "-actions";
    const Hashtable empty;
    // A scene without data is read as an empty record, so every field below gets its default
    // instead of a null access.
    const Hashtable& record = data ? *data : empty;
    type = TypeFromString(HashtableExtensions::GetString(record, "type"));
    WarnUnknownType(record);
    filter = FilterFromString(HashtableExtensions::GetString(record, "filter"));
    transition = TransitionFromString(HashtableExtensions::GetString(record, "transition"));
    fullscreen = type == Type::Popup && HashtableExtensions::GetBool(record, "fullscreen", false);
    // No list leaves the optional empty, while an empty list gives an empty set, so the two cases
    // stay distinguishable. Entries that are not strings are dropped.
    locales.reset();
    if (ListPtr list = HashtableExtensions::GetList(record, "locales")) {
        locales.emplace();
        for (const Value& v : *list)
            if (const std::string* s = v.TryGet<std::string>()) locales->insert(*s);
    }

    BaseBehaviour::Initialize();

    // Cleared first so that a repeated run does not keep an old camera. If several children carry
    // one, the last one visited is kept.
    sceneCamera = nullptr;
    bool draws = false;
    ChildrenEnumerator([this, &draws](BaseBehaviour* b) {
        if (b->cameraComponent) sceneCamera = b->cameraComponent;
        if (b->meshComponent) draws = true;
    });
    // In a flat book a scene's pictures show only through its own camera; a page without one is
    // left black. (The 3D book and the tracker draw pages with cameras of their own.)
    const bool overlay = type == Type::HUD || type == Type::HUDPopup || type == Type::Popup;
    const bool ownCameraDraws = !project || (project->Is2D() && !project->IsAugmentedReality);
    // An overlay type is reported only when it has a mesh to show, so a HUD or popup without
    // meshes may lack a camera silently; other types are reported even when they have no mesh.
    if (!sceneCamera && ownCameraDraws && (draws || !overlay))
        engine::Log::Warning("Scene " + Describe() + " has no camera and draws nothing: add a node with a \"camera\" "
                             "component to it");

    // ParseActions appends to this list while it recurses, so it has to start out empty; the
    // top-level list is simply assigned from the return value.
    allSceneActions.clear();
    actions = ParseActions(record, nullptr);

    if (type == Type::Contents || type == Type::Scene3D || type == Type::ReadPage) ChoosePageShader();

    // The field counts only when it is a string; a missing or differently typed value leaves the
    // scene without a popup object.
    if (const std::string* kind = record.Get("popup") ? record.Get("popup")->TryGet<std::string>() : nullptr) {
        if (Popups::BasePopup* made = Popups::PopupFactory::Build(*entity(), *kind)) {
            popup = made;
            // The back pointer is set before Initialize, so the popup can already reach its scene
            // there.
            popup->scene = this;
            popup->Initialize();
        }
    }

    std::string name = HashtableExtensions::GetString(record, "name");
    // A read_page scene named "Forest" becomes "Forest (ReadPage)", and an unnamed one just
    // "(ReadPage)".
    entity()->name = (name.empty() ? std::string() : name + " ") + "(" + TypeName(type) + ")";
}

std::string Scene::Describe() const {
    const std::string name = data ? HashtableExtensions::GetString(*data, "name") : std::string();
    return std::to_string(id) + (name.empty() ? std::string() : " (\"" + name + "\")");
}

// Tells three cases apart in its message: no value, a string that is not in the table, and a value
// that is not a string, which is printed through ToText.
void Scene::WarnUnknownType(const Hashtable& record) const {
    const Value* value = record.Get("type");
    const std::string* text = value ? value->TryGet<std::string>() : nullptr;
    if (text && std::any_of(typeNames.begin(), typeNames.end(), [&](const TypeEntry& t) { return t.record == *text; }))
        return;
    const std::string said = !value ? std::string("no \"type\"")
                                    : "\"type\" " + (text ? "\"" + *text + "\"" : value->ToText()) + ", which is no scene type";
    std::string known;
    for (const TypeEntry& t : typeNames) known += (known.empty() ? "" : ", ") + std::string(t.record);
    engine::Log::Warning("Scene " + Describe() + " has " + said + ": it is taken as a main menu; give it one of " + known);
}

std::optional<std::string> Scene::GetLocale(const Value& value) const {
    if (const std::string* s = value.TryGet<std::string>()) return *s;
    const TablePtr& table = value.AsTable();
    if (!table) return std::nullopt;
    if (context) {
        // A locale entry that is not a string does not end the search; the "default" entry is
        // still tried.
        if (const Value* v = table->Get(context->locale))
            if (const std::string* s = v->TryGet<std::string>()) return *s;
    }
    if (const Value* v = table->Get("default"))
        if (const std::string* s = v->TryGet<std::string>()) return *s;
    return std::nullopt;
}

std::vector<BaseAction*> Scene::ParseActions(const Hashtable& source, BaseAction* parent) {
    return ParseActions(source, parent, 0);
}

// Calls itself once for each action it builds, passing that action as the parent. Bad entries are
// logged and skipped one by one, so a broken record costs its own subtree but not its siblings.
std::vector<BaseAction*> Scene::ParseActions(const Hashtable& source, BaseAction* parent, int depth) {
    std::vector<BaseAction*> built;
    ListPtr list = HashtableExtensions::GetList(source, "actions");
    if (!list) return built;
    // The top level has depth 0, so depth 63 is the last one built and a list found at depth 64 is
    // refused. The bound also keeps a deeply nested book from exhausting the stack.
    if (depth >= MaxActionDepth) {
        engine::Log::Error("Actions nested deeper than " + std::to_string(MaxActionDepth) + " levels refused under " +
                           std::to_string(parent ? parent->id : id));
        return built;
    }
    built.reserve(list->Count());
    for (size_t i = 0; i < list->Count(); ++i) {
        const TablePtr& item = (*list)[i].AsTable();
        if (!item) {
            engine::Log::Info("Action record " + std::to_string(i) + " of " +
                              std::to_string(parent ? parent->id : id) + " skipped: not a table");
            continue;
        }
        const std::string kind = HashtableExtensions::GetString(*item, "type");
        std::unique_ptr<BaseAction> action = Actions::ActionFactory::Create(kind);
        if (!action) {
            UnknownKindsLog::Action(project ? &project->unknownKinds : nullptr, kind, RecordText(item));
            continue;
        }
        TableError error;
        const int32_t actionId = HashtableExtensions::GetInt(*item, "id", 0, error);
        if (error) {
            engine::Log::Error("Action record skipped, its id is not a number: " + RecordText(item));
            continue;
        }
        const Value* autostart = item->Get("autostart");
        // Missing and null mean false without a word; only a value of another type, such as the
        // number 1, is worth a warning.
        if (autostart && !autostart->IsNull() && !autostart->IsBool())
            engine::Log::Warning("Action " + std::to_string(actionId) + ": \"autostart\" is not a boolean, read as false");
        // These links are set before Initialize, so the action can use its id, scene, parent and
        // project while it reads its record.
        action->id = actionId;
        action->autoStart = autostart && autostart->AsBool();
        action->player = player;
        action->context = context;
        action->parent = parent;
        action->project = project;
        action->scene = this;
        action->Initialize(*item);

        // The raw pointer stays valid after the move and when the owning vector grows, because
        // only the unique pointer moves and not the action itself.
        BaseAction* raw = action.get();
        ownedActions_.push_back(std::move(action));
        // When two actions carry the same id, the one parsed later holds it in the table.
        if (project) project->references.SetAction(raw->id, raw);
        // Added before the recursive call below, which is what puts each parent ahead of its
        // children in this list.
        allSceneActions.push_back(raw);
        built.push_back(raw);
        raw->actions = ParseActions(*item, raw, depth + 1);
    }
    return built;
}

void Scene::Reset() {
    BaseAction::Scope scope;
    BaseBehaviour::Reset();
    if (popup) popup->Reset();
    for (BaseAction* action : actions)
        if (!action->destroyed()) action->ResetAction();
}

void Scene::PreparePlaying() {
    Reset();
    // True for contents, 3D and 2D scenes, read pages and videos. Overlays and popups appear on
    // top of a page, so showing one must not reset the popup buttons.
    const bool page = type != Type::MainMenu && type != Type::HUD && type != Type::HUDPopup && type != Type::Popup;
    if (page && context && context->resetPopupButtons) context->resetPopupButtons();
    Node::UpdateChildrenVisibility(this);
    if (popup) popup->PreparePlaying();
    // Drawables that left since the last numbering leave gaps; entering the scene closes them.
    if (context && context->renderOrderManager) context->renderOrderManager->UpdateAll();
    if (context) {
        // An addon may leave the set while it is told.
        const std::vector<BaseAddon*> addons = BaseAddon::enabled;
        // The loop walks a copy, so each addon is looked up in the current set again before it is
        // called; one that left during an earlier call is passed over.
        for (BaseAddon* addon : addons)
            if (std::find(BaseAddon::enabled.begin(), BaseAddon::enabled.end(), addon) != BaseAddon::enabled.end())
                addon->SceneInitialize(this);
    }
}

void Scene::AwakeActions() {
    BaseAction::Scope scope;
    for (BaseAction* action : actions)
        if (!action->destroyed()) action->Awake();
}

void Scene::StartPlaying() {
    {
        // The inner block ends this scope before the popup is started, so the popup's own start
        // runs outside it.
        BaseAction::Scope scope;
        for (BaseAction* action : actions)
            if (!action->destroyed()) action->AutoStart();
    }
    if (popup) popup->StartPlaying();
}

// Resets the top-level actions before stopping the popup and the tweens, so tweens under either
// tag that are running by then are stopped as well.
void Scene::StopPlaying() {
    {
        BaseAction::Scope scope;
        for (BaseAction* action : actions)
            if (!action->destroyed()) action->ResetAction();
    }
    if (popup) popup->StopPlaying();
    // For id 7 this stops the tweens tagged "scene-7" and those tagged "scene-7-actions", the tag
    // built in Initialize.
    Tween::Stop(std::vector<std::string>{"scene-" + std::to_string(id), tweenSceneTag});
}

void Scene::SetPaused(bool value) {
    // Asking for the current state does nothing, so actions do not get a second Pause or Unpause
    // in a row.
    if (value == paused) return;
    paused = value;
    BaseAction::Scope scope;
    // Runs by index and reads the size anew on each round, because an action may add others
    // through Adopt. That can move the vector's storage, which would invalidate an iterator.
    for (size_t i = 0; i < allSceneActions.size(); ++i) {
        BaseAction* action = allSceneActions[i];
        if (action->destroyed()) continue;
        if (value)
            action->Pause();
        else
            action->Unpause();
    }
}

// The popup hears of the new order only when it really changes.
void Scene::SetRendererSortingOrder(int32_t value) {
    if (value == rendererSortingOrder) return;
    rendererSortingOrder = value;
    if (popup) popup->UpdateRenderOrder(value);
}

void Scene::Update() {
    BaseAction::Scope scope;
    // Indexed for the same reason as in SetPaused; an action adopted during this pass is updated
    // in it too.
    for (size_t i = 0; i < allSceneActions.size(); ++i) {
        BaseAction* action = allSceneActions[i];
        if (!action->destroyed()) action->Update();
    }
}

// Only popup scenes take part in the render order manager, and they register before they ask for a
// position.
void Scene::OnEnable() {
    RenderOrderManager* order = context ? context->renderOrderManager : nullptr;
    if (type != Type::Popup || !order) return;
    order->Register(this);
    order->UpdatePosition(this);
}

void Scene::OnDisable() {
    if (type == Type::Popup && context && context->renderOrderManager) context->renderOrderManager->UnRegister(this);
    // Runs for every scene type. The map holds plain pointers, so clearing it forgets the
    // materials but frees none of them.
    defaultArTextureMaterials.clear();
}

// Frees the actions one at a time while the vector keeps its size, then clears the raw lists,
// whose pointers no longer lead anywhere.
void Scene::OnDestroy() {
    for (auto& action : ownedActions_) action.reset();
    ownedActions_.clear();
    actions.clear();
    allSceneActions.clear();
}

void Scene::UpdateHierarchyOrder() {
    int index = 0;
    for (BaseBehaviour* child : children)
        if (auto* node = dynamic_cast<Node*>(child)) UpdateHierarchyOrder(node, index, 0);
}

// The index is shared by reference across the whole walk. With root A, its child B and a second
// root C, A gets 0, B gets 1 with parent 0, and C gets 2. Roots are also given parent 0, so that
// value alone does not tell a root from a child of the first node.
void Scene::UpdateHierarchyOrder(Node* node, int& index, int parentIndex) {
    const int own = index++;
    node->hierarchyIndex = own;
    node->hieraryIndexParent = parentIndex;
    if (node->drawable) node->drawable->SetHierarchyIndex(own, parentIndex);
    for (BaseBehaviour* child : node->children)
        if (auto* childNode = dynamic_cast<Node*>(child)) UpdateHierarchyOrder(childNode, index, own);
}

// Takes the pointer out of all lists before the action is freed, so none of them is left holding
// it. The caller must not use the pointer afterwards when this scene owned the action.
void Scene::ReleaseAction(BaseAction* action) {
    auto drop = [action](std::vector<BaseAction*>& list) {
        list.erase(std::remove(list.begin(), list.end(), action), list.end());
    };
    drop(actions);
    drop(allSceneActions);
    // A parent that is itself destroyed is left alone.
    if (action->parent && !action->parent->destroyed()) drop(action->parent->actions);
    auto it = std::find_if(ownedActions_.begin(), ownedActions_.end(),
                           [action](const std::unique_ptr<BaseAction>& owned) { return owned.get() == action; });
    if (it != ownedActions_.end()) ownedActions_.erase(it);
}

// An adopted action gets Update, Pause and Unpause through the list of all actions. It is not
// added to the top-level list or to the reference table, so the scene's own start and reset loops
// do not reach it directly.
BaseAction* Scene::Adopt(std::unique_ptr<BaseAction> action) {
    if (!action) return nullptr;
    BaseAction* raw = action.get();
    raw->scene = this;
    ownedActions_.push_back(std::move(action));
    allSceneActions.push_back(raw);
    return raw;
}

// Page materials of the 3D book.

void Scene::ChoosePageShader() {
    // The record exists here: without data the type would be MainMenu, and Initialize calls this
    // only for contents, 3D and read pages.
    const Hashtable& record = *data;
    // A key counts only if it resolves to a non-empty string for the current locale, so an empty
    // localized entry is the same as no entry.
    auto has = [&](const char* key) {
        const Value* v = record.Get(key);
        if (!v) return false;
        std::optional<std::string> resolved = GetLocale(*v);
        return resolved && !resolved->empty();
    };
    // Karaoke is tested first, so a record with "active" but no "karaoke" still takes the plain
    // text shader.
    if (!has("karaoke"))
        pageShader = PageTextShader;
    else if (has("active"))
        pageShader = PageKaraokeActiveShader;
    else
        pageShader = PageKaraokeShader;
}

// Makes the scene's own copy of the template, so that textures set here do not change the
// template. While no controller or template is there the result is null, and the next call tries
// again.
engine::Material* Scene::LeftPage() {
    if (!leftPage && context && context->controller)
        if (const engine::Material* page = context->controller->PageTemplate(true)) leftPage = std::make_unique<engine::Material>(*page);
    return leftPage.get();
}

engine::Material* Scene::RightPage() {
    if (!rightPage && context && context->controller)
        if (const engine::Material* page = context->controller->PageTemplate(false))
            rightPage = std::make_unique<engine::Material>(*page);
    return rightPage.get();
}

void Scene::OnLeftPageTexture(engine::Texture2D* texture) {
    if (!texture) return;
    // Clamping keeps filtering at the border from picking up texels of the opposite edge.
    texture->SetWrapMode(engine::TextureWrapMode::Clamp);
    if (engine::Material* page = LeftPage()) {
        // A page picture belongs to one page and is shown whole, unlike the layers in PageLayer,
        // which are cut in half.
        page->SetMainTextureScale({1.0f, 1.0f});
        page->SetMainTexture(texture);
    }
}

void Scene::OnRightPageTexture(engine::Texture2D* texture) {
    if (!texture) return;
    texture->SetWrapMode(engine::TextureWrapMode::Clamp);
    if (engine::Material* page = RightPage()) {
        page->SetMainTextureScale({1.0f, 1.0f});
        page->SetMainTexture(texture);
    }
}

// Both pages share one texture of a layer, each showing its own half.
void Scene::PageLayer(std::string_view property, engine::Texture* texture) {
    // With no shader chosen, or one that cannot be found, the materials keep the shader they have.
    engine::Shader* shader = pageShader.empty() ? nullptr : engine::Shader::Find(pageShader);
    // At a scale of 0.5 the left page shows the horizontal range 0 to 0.5 and the right page 0.5
    // to 1.
    const std::pair<engine::Material*, float> pages[] = {{LeftPage(), 0.0f}, {RightPage(), 0.5f}};
    for (const auto& [page, offset] : pages) {
        if (!page) continue;
        if (shader) page->SetShader(shader);
        page->SetTexture(property, texture);
        page->SetTextureScale(property, {0.5f, 1.0f});
        page->SetTextureOffset(property, {offset, 0.0f});
    }
}

void Scene::OnTextTexture(engine::Texture* texture) {
    if (!texture) return;
    PageLayer("_TextTex", texture);
}

void Scene::OnKaraokeTexture(engine::Texture* texture) {
    if (!texture) return;
    // Point filtering hands the shader the stored texel values instead of blends of neighbouring
    // ones.
    texture->SetFilterMode(engine::FilterMode::Point);
    PageLayer("_KaraokeTex", texture);
    // The start values are written after PageLayer, when the page shader is already in place.
    for (engine::Material* page : {LeftPage(), RightPage()}) {
        if (!page) continue;
        page->SetFloat("_Index", 1.0f);
        page->SetFloat("_From", 0.0f);
        page->SetFloat("_To", 0.0f);
    }
}

void Scene::OnActiveTexture(engine::Texture* texture) {
    if (!texture) return;
    PageLayer("_ActiveTex", texture);
    for (engine::Material* page : {LeftPage(), RightPage()})
        if (page) page->SetFloat("_Active", -1.0f);
}

}  // namespace ViziVuzuza
