/*
 * Turns a button record into a touchable mesh with two looks and carries out the action its type
 * names. Building fills the looks; pointer events swap them through SetActive, and a click that
 * passes the guards in OnPointerClick reaches Click, which hands the work to the context's
 * controller. The `active` flag is shared by two uses: for ordinary buttons it means pressed, for
 * sound switches it means that some tag is off, so the press handlers leave Settings buttons
 * alone. Reset settles look, anchor and panel on scene entry, while OnEnable and OnDisable pair
 * the audio subscription.
 */
#include "player/components/ButtonComponent.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/Hashtable.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/AudioManager.h"
#include "player/BookContext.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/ScreenOrientationManager.h"
#include "player/Scene.h"
#include "player/actions/SwipeAction.h"
#include "player/assets/AssetsManager.h"
#include "player/components/CameraComponent.h"
#include "player/components/PhysicsRaycaster2D.h"
#include "player/components/UITextComponent.h"
#include "player/hud/PanelMovement.h"
#include "player/hud/PanelToggle.h"

namespace ViziVuzuza::Components {

using engine::Vector3;

namespace {

// Pairs a record's spelling with its enum value, since the two differ in places: "PREV" is
// Previous and "UI_TEXT_FONT_P" is UITextSizePlus.
struct TypeName {
    const char* name;
    ButtonComponent::Type type;
};
// Matching is exact, case included. A new Type needs a row here as well as a case in Click, or
// records cannot reach it.
constexpr TypeName kTypes[] = {
    {"EXIT", ButtonComponent::Type::Exit},
    {"CONTENTS", ButtonComponent::Type::Contents},
    {"SETTINGS", ButtonComponent::Type::Settings},
    {"MAIN_MENU", ButtonComponent::Type::MainMenu},
    {"READ_TO_ME", ButtonComponent::Type::ReadToMe},
    {"READ_MYSELF", ButtonComponent::Type::ReadMyself},
    {"PREV", ButtonComponent::Type::Previous},
    {"NEXT", ButtonComponent::Type::Next},
    {"URL", ButtonComponent::Type::Url},
    {"PANEL", ButtonComponent::Type::Panel},
    {"TOGGLE_PANEL", ButtonComponent::Type::TogglePanel},
    {"SWIPE_LEFT", ButtonComponent::Type::SwipeLeft},
    {"SWIPE_RIGHT", ButtonComponent::Type::SwipeRight},
    {"POPUP_COMPLETE", ButtonComponent::Type::PopupComplete},
    {"POPUP_CLOSE", ButtonComponent::Type::PopupClose},
    {"RATE", ButtonComponent::Type::Rate},
    {"SOCIAL", ButtonComponent::Type::Social},
    {"UI_TEXT_EXPAND", ButtonComponent::Type::UITextExpand},
    {"UI_TEXT_COLLAPSE", ButtonComponent::Type::UITextCollapse},
    {"UI_TEXT_FONT_P", ButtonComponent::Type::UITextSizePlus},
    {"UI_TEXT_FONT_M", ButtonComponent::Type::UITextSizeMinus},
};

// Membership of the project's page list decides, not the scene's type; GoToContents uses this to
// know where it may stop.
bool IsPage(const Project& project, const Scene* scene) {
    return std::find(project.pages.begin(), project.pages.end(), scene) != project.pages.end();
}

}  // namespace

ButtonComponent::Type ButtonComponent::TypeFromString(std::string_view text) {
    for (const TypeName& t : kTypes)
        if (text == t.name) return t.type;
    // Click ignores None, so a button with an unknown type still shows its pressed look but has no
    // action.
    return Type::None;
}

// Both are defaulted here rather than in the header because destroying the unique_ptr members
// needs the full Mesh and Material types, which this file includes.
ButtonComponent::ButtonComponent() = default;

ButtonComponent::~ButtonComponent() = default;

// --- Building -----------------------------------------------------------------------------------

void ButtonComponent::Initialize(const TablePtr& data) {
    // The base runs even for a null record; the fields below then keep their defaults from the
    // header.
    MeshComponent::Initialize(data);
    if (!data) return;
    const Hashtable& r = *data;
    clipping = HashtableExtensions::GetBool(r, "clipping", false);
    // Cleared first so that a second call replaces the ids instead of adding to them.
    linkedPanelIds.clear();
    if (const Value* linked = r.Get("linked_panels")) {
        // A value that yields no int array leaves the list empty.
        if (const IntArrayPtr& ints = linked->AsInts()) linkedPanelIds.assign(ints->begin(), ints->end());
    }
    // Anything but 0 becomes 1, so AttachPanel has just two cases: 0 is Fade, 1 is MoveFromCenter.
    fadeType = HashtableExtensions::GetInt(r, "fade_type", 0) == 0 ? 0 : 1;
    const engine::Vector2 m = HashtableExtensions::Get<DataVector2>(r, "movement", DataVector2());
    // An offset from the closed place, not a position; UpdatePanelMovementPosition adds it to the
    // button's local position.
    movement = Vector3(m.x, m.y, 0);
    anchored = HashtableExtensions::GetBool(r, "anchored", false);
    // -1 stands for no target; GoToContents tests for 0 or more.
    targetScene = HashtableExtensions::GetInt(r, "target_scene", -1);
    url = HashtableExtensions::GetString(r, "url");
    const Scene* scene = GetScene();
    // The default depends on the scene: on for HUD buttons, off for others and for a button
    // without a scene. A "safe_area" in the record overrides it.
    safeAreaEnabled = HashtableExtensions::GetBool(r, "safe_area", scene && scene->type == Scene::Type::HUD);
}

// BuildGeneralMesh writes into the base's mesh and materials, so the active look is built there
// and then moved out into its own fields. False means the look is absent or could not be built,
// and the caller may go on without it.
bool ButtonComponent::BuildLook(const Hashtable& data, const char* key, bool normal) {
    const TablePtr look = HashtableExtensions::GetTable(data, key);
    if (!look) return false;
    TablePtr record = look;
    // A look without "materials" is taken as a table of looks by language: with locale "fr" the
    // entry "fr" is used, and "default" when that is missing.
    if (!look->Get("materials")) {
        const BookContext* context = bookContext();
        TablePtr chosen = context ? HashtableExtensions::GetTable(*look, context->locale) : nullptr;
        if (!chosen) chosen = HashtableExtensions::GetTable(*look, "default");
        if (!chosen) return false;
        record = chosen;
    }
    if (!BuildGeneralMesh(*record)) return false;
    // The geometry now lives in the mesh, so the bulky arrays are dropped from the record.
    // Building from the same record again would not find them, which is why a look is built once.
    for (const char* big : {"vertices", "uv0", "uv1", "indices"}) record->Remove(big);
    if (!normal) {
        activeMesh = std::move(mesh);
        activeMaterials = std::move(materials);
        // A moved-from vector has no guaranteed content, so it is emptied before the normal look
        // is built into it.
        materials.clear();
    }
    return true;
}

void ButtonComponent::CreateMesh(const TablePtr& data) {
    if (!data) return;
    const Hashtable& r = *data;
    // Clamped before use because the colour on the next line takes it as its opacity; a recorded
    // 1.5 counts as 1.
    defaultOpacity = std::clamp(HashtableExtensions::GetFloat(r, "opacity", 1.0f), 0.0f, 1.0f);
    color = HashtableExtensions::GetColor32(r, "color", DataColor32(255, 255, 255, 255), defaultOpacity);
    type = TypeFromString(HashtableExtensions::GetString(r, "ui_type"));
    // "normal" decides for both looks: an active look alone is not built, and CreateRenderer makes
    // the same test, so such a button has no renderer from here.
    if (r.Get("normal")) {
        // The active look is built first: building a look fills the base's mesh and materials,
        // which then stay the normal look's.
        BuildLook(r, "active", false);
        BuildLook(r, "normal", true);
    }
    tags.clear();
    // An entry that is not a string is kept as an empty tag, so the list keeps its length.
    if (ListPtr list = HashtableExtensions::GetList(r, "tags"))
        for (const Value& tag : *list) tags.push_back(tag.TryGet<std::string>() ? *tag.TryGet<std::string>() : std::string());
}

// Uses the same condition as CreateMesh, so a renderer is asked for just when a look was due to be
// built.
void ButtonComponent::CreateRenderer(const TablePtr& data) {
    if (data && data->Get("normal")) MeshComponent::CreateRenderer(data);
}

// --- Looks --------------------------------------------------------------------------------------

void ButtonComponent::SetActive(bool value) {
    // Repeated calls cost nothing, but a caller that needs the look applied afresh must first set
    // the flag to the opposite value, as Reset does.
    if (value == active) return;
    // The flag changes even when there is no second look to show, so a sound switch with a single
    // mesh still keeps its state.
    active = value;
    if ((value && !activeMesh) || !meshFilter || !mesh) return;
    engine::Mesh* shown = value ? activeMesh.get() : mesh.get();
    meshFilter->SetSharedMesh(shown);
    if (meshRenderer) {
        std::vector<engine::Material*> list;
        if (value) {
            // The masked clones come first because they carry the mask rectangle; the shared
            // materials serve until SetMask has made clones. The normal look below follows the
            // same rule.
            for (const auto& m : activeMaterialsClone) list.push_back(m.get());
            if (list.empty()) list = activeMaterials;
        } else {
            for (const auto& m : materialsClone) list.push_back(m.get());
            if (list.empty()) list = materials;
        }
        meshRenderer->SetSharedMaterials(list);
    }
    // The two meshes hold their colours separately, so the one coming into view is given the
    // current colour.
    shown->SetColor(color);
}

void ButtonComponent::UpdateVisibility(bool visibility, float opacity) {
    MeshComponent::UpdateVisibility(visibility, opacity);
    // Follows the base call so that the active mesh takes the colour as that call left it,
    // whichever look is showing.
    if (activeMesh) activeMesh->SetColor(color);
}

void ButtonComponent::TextureLoaded(engine::Material* material, int index) {
    const auto i = static_cast<size_t>(index);
    // A clone is a copy made when the mask was first set, so a texture that reaches the shared
    // material later must be copied over. Comparing the pointer as well as the index matters
    // because the normal look's materials are numbered from 0 too.
    if (index >= 0 && i < activeMaterials.size() && activeMaterials[i] == material && i < activeMaterialsClone.size())
        activeMaterialsClone[i]->CopyPropertiesFromMaterial(*material);
}

void ButtonComponent::SetMask(const engine::Vector4& maskRect) {
    // A button that does not clip ignores the mask altogether; the base is not told either.
    if (!clipping) return;
    if (!activeMaterials.empty()) {
        // Cloned once, at the first mask; later calls only move the rectangle. Working on clones
        // keeps the mask off other users of the shared material. A null entry gets a material
        // without a shader, so that clone indices stay in step with activeMaterials, as
        // TextureLoaded requires.
        if (activeMaterialsClone.empty())
            for (engine::Material* shared : activeMaterials)
                activeMaterialsClone.push_back(shared ? std::make_unique<engine::Material>(*shared)
                                                      : std::make_unique<engine::Material>(static_cast<engine::Shader*>(nullptr)));
        for (const auto& m : activeMaterialsClone) {
            m->EnableKeyword("MASK");
            m->SetVector("_MaskRect", maskRect);
        }
    }
    MeshComponent::SetMask(maskRect);
}

// Numbers start at 1 and follow the order of the scene's children, with karaoke elements and
// buttons each taking one. For the children karaoke, button A, karaoke, button B, A gets 2 and B
// gets 4. A button without a scene gets 1.
int ButtonComponent::GetKaraokeIndex() {
    if (karaokeIndex >= 0) return karaokeIndex;
    int index = 1;
    if (Scene* scene = GetScene()) {
        for (BaseBehaviour* child : scene->children) {
            if (child->karaokeComponent) ++index;
            if (child->buttonComponent) {
                if (child->buttonComponent == this) break;
                ++index;
            }
        }
    }
    // Kept for good after the first call, so later changes to the scene's children do not renumber
    // the button.
    karaokeIndex = index;
    return karaokeIndex;
}

void ButtonComponent::SetPageHighlight(bool pressed) {
    Scene* scene = GetScene();
    // Other scene types are left out, so their presses show through the button's own look alone.
    if (!scene || (scene->type != Scene::Type::ReadPage && scene->type != Scene::Type::Contents)) return;
    const float index = static_cast<float>(GetKaraokeIndex());
    for (engine::Material* page : {scene->leftPage.get(), scene->rightPage.get()}) {
        if (!page) continue;
        if (pressed)
            page->SetFloat("_Active", index);
        else if (page->GetFloat("_Active") == index)
            page->SetFloat("_Active", -1.0f);
    }
}

// --- Anchoring ----------------------------------------------------------------------------------

void ButtonComponent::AutoAnchor(bool portrait) {
    // Works out the place from the record each time: the safe area gives an offset, the screen's
    // shape moves the sides, and the sum is set as a world position.
    if (!anchored || !node) return;
    engine::Transform& t = transform();
    const Vector3 p0 = t.position();
    const Vector3 recorded = node->data ? Vector3(HashtableExtensions::Get<DataVector3>(*node->data, "position", DataVector3()))
                                        : Vector3(0, 0, 0);
    // Going back to the recorded place first keeps repeated calls from adding up their shifts.
    // World coordinates are read only after this, so the parent's placement is included.
    t.SetLocalPosition(recorded);
    // The signs of these two choose the side: negative is left or bottom, positive is right or
    // top, and 0 is centred and stays put on that axis.
    float a = t.position().x, b = t.position().y;

    float dx = 0, dy = 0;
    Scene* scene = GetScene();
    engine::Camera* camera = scene && scene->sceneCamera ? scene->sceneCamera->renderCamera : nullptr;
    if (safeAreaEnabled && camera) {
        const engine::Rect safe = engine::Screen::safeArea();
        const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
        // An inset becomes a world distance by subtracting two converted points. With 100 pixels
        // lost on the left, dx is the world length of those 100 pixels and pushes a left-hand
        // button inwards.
        auto world = [&](float x, float y) { return camera->ScreenToWorldPoint(Vector3(x, y, 0)); };
        // Each edge by its own inset.
        if (a < 0) dx = world(safe.xMin(), 0).x - world(0, 0).x;
        if (a > 0) dx = world(safe.xMax(), 0).x - world(w, 0).x;
        if (b < 0) dy = world(0, safe.yMin()).y - world(0, 0).y;
        if (b > 0) dy = world(0, safe.yMax()).y - world(0, h).y;
    }
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // The inner max keeps a screen size of zero from dividing by zero.
    const float r = std::max(w, h) / std::max(std::min(w, h), 1.0f);
    // At 4:3 this is 26 * (1 - 0.75) = 6.5, at 16:9 about 0, and at 20:9 about -6.5, which moves
    // the sides outwards.
    const float c = AspectShift(r);
    // A negative `by` moves away from the centre. Zero would be pushed to the positive side, so
    // the callers skip it.
    auto towardCentre = [](float v, float by) { return v > 0 ? v - by : v + by; };
    if (!portrait) {
        // Landscape corrects x alone: at 4:3 a button at 20 goes to 13.5 and one at -20 to -13.5.
        if (a != 0) a = towardCentre(a, c);
    } else {
        if (a != 0) a = towardCentre(a, 11.375f);
        // The minus sign sends y outwards while x moves in. At 16:9 a button at (20, 10) ends near
        // (8.625, 21.375); at 4:3 y would move out by 11.375 - 6.5 = 4.875.
        if (b != 0) b = towardCentre(b, -(11.375f - c));
    }
    (void)p0;
    t.SetPosition(Vector3(dx + a, dy + b, t.position().z));
    // Must follow the move, because the panel's closed place is read from the button's new local
    // position.
    UpdatePanelMovementPosition();
}

// --- Overlay panels -----------------------------------------------------------------------------

void ButtonComponent::UpdatePanelMovementPosition() {
    PanelMovement* panel = panelMovement.get();
    // The handle is empty for other types and before AttachPanel has run, so anchoring can call
    // this without checking.
    if (!panel) return;
    const Vector3 closed = transform().localPosition();
    panel->SetPositions(closed, closed + movement);
}

void ButtonComponent::AttachPanel() {
    engine::Entity* object = entity();
    if (type == Type::Panel) {
        PanelMovement* panel = object->GetBehaviour<PanelMovement>();
        // Reset comes here on each scene entry, so an existing behaviour is looked up first;
        // adding without looking would pile up a new one per visit.
        if (!panel) panel = object->AddBehaviour<PanelMovement>();
        panel->SetNode(node);
        panelMovement = engine::Handle<PanelMovement>(panel);
        // Needs the handle set on the line above, or it would return without giving the panel its
        // two positions.
        UpdatePanelMovementPosition();
        panel->linkedPanelIds = linkedPanelIds;
    } else if (type == Type::TogglePanel) {
        PanelToggle* toggle = object->GetBehaviour<PanelToggle>();
        if (!toggle) toggle = object->AddBehaviour<PanelToggle>();
        toggle->SetNode(node);
        toggle->type = fadeType == 0 ? PanelToggle::Type::Fade : PanelToggle::Type::MoveFromCenter;
    }
}

// --- Sound switches -----------------------------------------------------------------------------

bool ButtonComponent::AllTagsOn() const {
    const BookContext* context = bookContext();
    // Without an audio manager the tags count as on, and so does an empty tag list; a switch then
    // shows its normal look.
    if (!context || !context->audioManager) return true;
    for (const std::string& tag : tags)
        if (!context->audioManager->Get(tag)) return false;
    return true;
}

void ButtonComponent::AudioStateChange(const std::string& tag, bool value) {
    (void)value;
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) return;
    // The reported value is not enough, since the look depends on the whole tag list: with tags a
    // and b, turning a on while b is off keeps the active look, which stands for off.
    SetActive(!AllTagsOn());
}

// --- Touch --------------------------------------------------------------------------------------

void ButtonComponent::OnPointerDown(engine::PointerEventData& eventData) {
    (void)eventData;
    // A sound switch keeps its on or off state in the same flag that a press would change, so
    // presses must not touch it.
    if (type == Type::Settings) return;
    SetActive(true);
    // Means that a press began here and has not ended, not that the pointer is over the button;
    // OnPointerEnter relies on this.
    isOver = true;
    SetPageHighlight(true);
}

void ButtonComponent::OnPointerUp(engine::PointerEventData& eventData) {
    (void)eventData;
    if (type == Type::Settings) return;
    SetActive(false);
    isOver = false;
    SetPageHighlight(false);
}

void ButtonComponent::OnPointerEnter(engine::PointerEventData& eventData) {
    (void)eventData;
    // A pointer that slides in from elsewhere does not light the button; one that was pressed here
    // and comes back does.
    if (type != Type::Settings && isOver) SetActive(true);
}

void ButtonComponent::OnPointerExit(engine::PointerEventData& eventData) {
    (void)eventData;
    // isOver and the page highlight are left as they are until release, so sliding back can light
    // the button again.
    if (type != Type::Settings) SetActive(false);
}

void ButtonComponent::OnPointerClick(engine::PointerEventData& eventData) {
    const BookContext* context = bookContext();
    // Click and its helpers use the context and controller without checking them, so this test has
    // to come first.
    if (!context || !context->controller) return;
    // Clicks are dropped while a scene switch or asset load is running, so a second tap cannot
    // start another switch on top.
    if (context->controller->Switching() || (context->assetsManager && context->assetsManager->Loading())) return;
    if (eventData.dragging) return;
    isOver = false;
    const Scene* scene = GetScene();
    // The sound is for HUD buttons and plays before the action. A button that turns "SoundFX" off
    // is therefore still heard, and one that turns it on is silent.
    if (scene && scene->type == Scene::Type::HUD && context->audioManager && context->audioManager->Get("SoundFX") &&
        context->playClickSound)
        context->playClickSound();
    Click();
}

// Searches from the button's own entity upwards, so with nested boxes the nearest one answers.
UITextComponent* ButtonComponent::EnclosingTextBox() const {
    for (const engine::Transform* t = &transform(); t; t = t->parent())
        if (UITextComponent* box = t->entity()->GetBehaviour<UITextComponent>()) return box;
    return nullptr;
}

// Picks a target in order: the recorded scene, else the page after the current one, else the first
// Contents scene. It then moves on from there to a scene where it may stop.
void ButtonComponent::GoToContents() {
    BookContext::Controller* controller = bookContext()->controller;
    Project* project = node ? node->project : nullptr;
    if (!project) return;
    Scene* target = nullptr;
    if (targetScene >= 0) {
        target = project->references.GetScene(targetScene);
    } else if (!project->pages.empty()) {
        const int count = static_cast<int>(project->pages.size());
        // Wraps round and keeps the result in range: with 5 pages, index 4 leads to 0, and so does
        // a current index of -1.
        const int next = ((controller->GetCurrentPageIndex() + 1) % count + count) % count;
        target = project->pages[static_cast<size_t>(next)];
    }
    // Reached when the recorded id finds no scene, or when there is neither an id nor a page.
    if (!target)
        for (Scene* scene : project->scenes)
            if (scene->type == Scene::Type::Contents) {
                target = scene;
                break;
            }
    if (!target) return;
    auto at = std::find(project->scenes.begin(), project->scenes.end(), target);
    if (at == project->scenes.end()) return;
    size_t i = static_cast<size_t>(at - project->scenes.begin());
    // A target that is neither a page nor a main menu is passed over for the next scene in order.
    // If none follows, the loop stops at the last scene, so the index stays valid.
    while (i + 1 < project->scenes.size() && !IsPage(*project, project->scenes[i]) &&
           project->scenes[i]->type != Scene::Type::MainMenu)
        ++i;
    controller->SwitchToScene(project->scenes[i], nullptr, false);
}

void ButtonComponent::SwitchReadingMode(bool readMyself) {
    BookContext* context = bookContext();
    context->controller->SetReadMyself(readMyself);
    if (context->audioManager) {
        // Narration and tips are opposites: reading alone turns narration off and tips on.
        context->audioManager->Set("narration", !readMyself);
        context->audioManager->Set("tips", readMyself);
    }
    Project* project = node ? node->project : nullptr;
    if (!project) return;
    // Comes after the mode is set and before the page list is used, so the comparison below works
    // on the refreshed list.
    project->UpdatePages();
    // A reader already on the first page goes to the second; from elsewhere the book starts at the
    // first.
    const bool onFirst = !project->pages.empty() && context->controller->GetCurrentPage() == project->pages.front();
    context->controller->SwitchToPage(onFirst ? 1 : 0, nullptr);
}

void ButtonComponent::RateBook() {
    BookContext* context = bookContext();
    // Taken now because the answer arrives later, when the current page may have changed.
    const int remembered = context->controller->GetCurrentPageIndex();
    PhysicsRaycaster2D::touchesEnabled = false;
    // The button may be destroyed before the answer comes, so the callback holds a handle and not
    // a bare pointer.
    engine::Handle<ButtonComponent> self(this);
    context->controller->Rate([self, remembered] {
        // Touches come back before the early returns below; otherwise a vanished button or a
        // declined rating would leave input switched off.
        PhysicsRaycaster2D::touchesEnabled = true;
        ButtonComponent* button = self.get();
        if (!button || !button->node || !button->node->project) return;
        BookContext::Controller* controller = button->bookContext()->controller;
        Scene* own = button->GetScene();
        // Moves on only after an actual rating, and only from a scene marked RateBefore.
        if (!controller->IsRated() || !own || own->filter != Scene::Filter::RateBefore) return;
        Project& project = *button->node->project;
        Scene* target = nullptr;
        for (Scene* scene : project.scenes)
            if (scene->filter == Scene::Filter::RateAfter) {
                target = scene;
                break;
            }
        // Without a RateAfter scene the next page is taken, clamped to the list: with 10 pages, a
        // remembered 9 stays at 9 and -1 gives 0.
        if (!target && !project.pages.empty())
            target = project.pages[static_cast<size_t>(
                std::clamp(remembered + 1, 0, static_cast<int>(project.pages.size()) - 1))];
        if (!target) return;
        // The switch goes without its transition; the scene gets it back when the switch is done,
        // or at once when the switch was refused (its completion then never runs).
        const Scene::Transition saved = target->transition;
        target->transition = Scene::Transition::None;
        // Shared between the copies of `restore`, so that the completion and the direct call below
        // put the transition back once between them.
        auto restored = std::make_shared<bool>(false);
        engine::Handle<Scene> scene(target);
        auto restore = [scene, saved, restored] {
            if (*restored) return;
            *restored = true;
            if (Scene* s = scene.get()) s->transition = saved;
        };
        controller->SwitchToScene(target, restore, true);
        if (!controller->Switching()) restore();
    });
}

void ButtonComponent::Click() {
    BookContext* context = bookContext();
    BookContext::Controller* controller = context->controller;
    switch (type) {
        case Type::Exit: controller->SwitchBackToStore(); break;
        case Type::Contents: GoToContents(); break;
        case Type::Settings: {
            SetActive(!active);
            if (context->audioManager)
                for (const std::string& tag : tags) context->audioManager->Set(tag, !active);
            break;
        }
        case Type::MainMenu: controller->SwitchToMainMenu(nullptr); break;
        case Type::ReadToMe: SwitchReadingMode(false); break;
        case Type::ReadMyself: SwitchReadingMode(true); break;
        case Type::Previous: controller->SwitchToPage(controller->GetCurrentPageIndex() - 1, nullptr); break;
        case Type::Next: controller->SwitchToPage(controller->GetCurrentPageIndex() + 1, nullptr); break;
        case Type::Url:
            if (!url.empty()) controller->OpenURL(url);
            break;
        case Type::SwipeLeft:
        case Type::SwipeRight: {
            Scene* page = controller->GetCurrentPage();
            if (!page) break;
            // The first active swipe action on the page takes the swipe; the loop then stops so
            // that one click does not move several.
            for (Actions::BaseAction* action : page->allSceneActions) {
                auto* swipe = dynamic_cast<Actions::SwipeAction*>(action);
                if (!swipe || !swipe->IsActive()) continue;
                swipe->Swipe(type == Type::SwipeLeft ? Actions::SwipeAction::Direction::Left
                                                     : Actions::SwipeAction::Direction::Right);
                break;
            }
            break;
        }
        case Type::PopupComplete: controller->HidePopup(nullptr, true); break;
        case Type::PopupClose: controller->HidePopup(nullptr, false); break;
        case Type::Rate: RateBook(); break;
        case Type::Social:
            // Input stays off until the host reports back. The callback captures nothing, so it
            // works even if the button is gone by then.
            PhysicsRaycaster2D::touchesEnabled = false;
            controller->OpenSocialPage(url, [] { PhysicsRaycaster2D::touchesEnabled = true; });
            break;
        case Type::UITextExpand:
        case Type::UITextCollapse:
        case Type::UITextSizePlus:
        case Type::UITextSizeMinus: {
            // The four text commands share this lookup; a button outside a text box does nothing.
            UITextComponent* box = EnclosingTextBox();
            if (!box) break;
            if (type == Type::UITextExpand) box->SetIsExpanded(true);
            if (type == Type::UITextCollapse) box->SetIsExpanded(false);
            if (type == Type::UITextSizePlus) box->IncreaseTextSize();
            if (type == Type::UITextSizeMinus) box->DecreaseTextSize();
            break;
        }
        // Panel types need no action here, since AttachPanel gives their entity its own behaviour.
        // Naming them instead of using a default lets the compiler point out a new Type that was
        // left out.
        case Type::None:
        case Type::Panel:
        case Type::TogglePanel: break;
    }
}

// --- Life ---------------------------------------------------------------------------------------

void ButtonComponent::Reset() {
    MeshComponent::Reset();
    isOver = false;
    // Adds to the count that the base's Reset left instead of overwriting it.
    SetColliderReferenceCount(ColliderReferenceCount() + 1);
    // The flag is set to the opposite of the wanted state so that SetActive does not return early.
    // An ordinary button goes from true to false and shows its normal look; a switch with a tag
    // off goes from false to true.
    active = true;
    if (type == Type::Settings && !tags.empty()) active = AllTagsOn();
    SetActive(!active);
    const Scene* scene = GetScene();
    const BookContext* context = bookContext();
    if (scene && scene->sceneCamera)
        AutoAnchor(context && context->screenOrientationManager &&
                   context->screenOrientationManager->orientation == ScreenOrientationManager::ScreenOrientation::Portrait);
    // Runs after anchoring, so a newly made panel takes the anchored place as its closed position.
    AttachPanel();
}

void ButtonComponent::OnEnable() {
    MeshComponent::OnEnable();
    BookContext* context = bookContext();
    // A token of 0 means not subscribed, which keeps a repeated enable from adding a second
    // listener.
    if (type == Type::Settings && !tags.empty() && context && context->audioManager && audioToken_ == 0) {
        engine::Handle<ButtonComponent> self(this);
        audioToken_ = context->audioManager->onChange.Add([self](const std::string& tag, bool on) {
            if (ButtonComponent* b = self.get()) b->AudioStateChange(tag, on);
        });
    }
    // The orientation may have changed while the button was disabled, so its place is worked out
    // again.
    AutoAnchor(context && context->screenOrientationManager &&
               context->screenOrientationManager->orientation == ScreenOrientationManager::ScreenOrientation::Portrait);
    // AutoAnchor returns early for buttons that are not anchored, so their panel positions are
    // refreshed here.
    UpdatePanelMovementPosition();
}

void ButtonComponent::OnDisable() {
    MeshComponent::OnDisable();
    const BookContext* context = bookContext();
    if (audioToken_ != 0 && context && context->audioManager) context->audioManager->onChange.Remove(audioToken_);
    // Reset even when there is no audio manager to unsubscribe from, so that the next OnEnable can
    // subscribe again.
    audioToken_ = 0;
}

void ButtonComponent::OnDestroy() {
    // The filter may be showing the active mesh, which is freed next; pointing it at the normal
    // mesh first avoids leaving it a dangling pointer.
    if (meshFilter) meshFilter->SetSharedMesh(mesh.get());
    activeMesh.reset();
    MeshComponent::OnDestroy();
    activeMaterialsClone.clear();
}

}  // namespace ViziVuzuza::Components
