/*
 * Builds a draggable strip of page thumbnails from the node's record and the book's scene list,
 * then keeps its layout and position current. Initialize works out the spacing, makes a scroller
 * entity under the panel and hangs one item on it for each qualifying scene. The drag handlers do
 * not move the strip: they set scrollTargetPosition, and Update carries the scroller there. Scroll
 * offsets run from 0 up to the range in scrollArea, while the scroller's local position is the
 * negated offset, so signs flip wherever the two meet.
 */
#include "player/components/PagesPanelComponent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/DataVectors.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/BookContext.h"
#include "player/Constants.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/actions/SwipeAction.h"
#include "player/assets/AssetsManager.h"
#include "player/components/CameraComponent.h"
#include "player/components/PagesPanelItem.h"

namespace ViziVuzuza::Components {

using engine::Vector2;
using engine::Vector3;

namespace {

bool GetsThumbnail(const Hashtable& scene) {
    if (!HashtableExtensions::GetBool(scene, "has_thumbnail", false)) return false;
    const std::string type = HashtableExtensions::GetString(scene, "type");
    return type != "mainmenu" && type != "popup" && type != "contents" && type != "hud";
}

float& Along(Vector3& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

// The base Initialize is not called; renderOrder, sortingOrder and meshCollider are filled in
// here. Order matters: CreateThumbnail reads size, start, step and scroller, and each item copies
// the panel's layer and sortingOrder, so all of these must be set before the scene loop.
void PagesPanelComponent::Initialize(const TablePtr& data) {
    const Hashtable empty;
    const Hashtable& r = data ? *data : empty;
    BookContext* context = bookContext();
    Project* book = node ? node->project : nullptr;
    AssetsManager* assets = context ? context->assetsManager : nullptr;
    const std::string image = HashtableExtensions::GetString(r, "image");
    if (!image.empty() && assets && book) {
        // The texture may arrive after the panel is gone, hence the handle. Items that exist by
        // then get it in the callback; CreateThumbnail gives buttonTexture_ to those made later.
        engine::Handle<PagesPanelComponent> self(this);
        assets->RegisterInScope<engine::Texture2D>(
            book->id, GetInstanceID(), image, [self](const std::shared_ptr<engine::Texture2D>& texture) {
                PagesPanelComponent* panel = self.get();
                if (!panel) return;
                panel->buttonTexture_ = texture;
                if (texture) texture->SetWrapMode(engine::TextureWrapMode::Clamp);
                for (PagesPanelItem* item : panel->items) item->SetButtonTexture(texture.get());
            });
    }

    anchored = HashtableExtensions::GetBool(r, "anchored", false);
    const DataVector2 s = HashtableExtensions::Get<DataVector2>(r, "size", DataVector2());
    const DataVector2 g = HashtableExtensions::Get<DataVector2>(r, "step", DataVector2());
    size = Vector2(s.x, s.y);
    horizontal = std::fabs(g.x) > std::fabs(g.y);
    // The record's step is the gap between thumbnails, while the field holds the distance between
    // centres. Size 10 x 8 with a gap of (2, 0) gives start (7, 0) and step (12, 0), so centres
    // fall at 7, 19 and 31. The axis with the larger gap wins, a tie goes to vertical, and a zero
    // gap puts all slots in one place.
    if (g.x == 0 && g.y == 0) {
        start = Vector2(size.x / 2, size.y / 2);
        step = Vector2(0, 0);
    } else if (horizontal) {
        start = Vector2(size.x / 2 + g.x, 0);
        step = Vector2(size.x + g.x, 0);
    } else {
        start = Vector2(0, size.y / 2 + g.y);
        step = Vector2(0, size.y + g.y);
    }
    renderOrder = sortingOrder = node && node->data ? HashtableExtensions::GetInt(*node->data, "render_order", 0) : 0;

    if (const Scene* scene = GetScene()) {
        switch (scene->type) {
            case Scene::Type::HUD: entity()->layer = static_cast<int>(Constants::Layer::HUD); break;
            case Scene::Type::HUDPopup: entity()->layer = static_cast<int>(Constants::Layer::HUDPopup); break;
            case Scene::Type::Popup: entity()->layer = static_cast<int>(Constants::Layer::Popup); break;
            default: break;
        }
    }

    engine::Entity* strip = engine::Entity::Create("scroller", entity());
    strip->layer = entity()->layer;
    strip->transform().SetLocalPosition({0, 0, 0});
    strip->transform().SetLocalScale({1, 1, 1});
    scroller = &strip->transform();

    if (book && book->data)
        if (ListPtr scenes = HashtableExtensions::GetList(*book->data, "scenes"))
            for (const Value& entry : *scenes) {
                const TablePtr scene = entry.AsTable();
                if (!scene || !GetsThumbnail(*scene)) continue;
                CreateThumbnail(static_cast<int>(items.size()), HashtableExtensions::GetInt(*scene, "id", 0));
            }

    // Wide along the strip so that a drag may start anywhere near it.
    const float stride = horizontal ? step.x : step.y;
    // A stride of 1 with 8 items gives 1 * 2 * 20 = 40; from a stride of 2.5 upwards the cap of
    // 100 applies whatever the count.
    const float reach = std::min(100.0f, std::fabs(stride) * 2 * std::max(20.0f, static_cast<float>(items.size())));
    auto* box = entity()->AddBehaviour<engine::BoxCollider>();
    box->SetSize(Vector3(size.x + 2 + (horizontal ? reach : 0), size.y + 2 + (horizontal ? 0 : reach), 0));
    box->SetEnabled(false);
    meshCollider = box;
}

// node and panelComponent must be set before the item's Initialize, which reads the panel's
// sorting order and layer. The slot given by index is provisional: Layout packs the shown items
// again.
PagesPanelItem* PagesPanelComponent::CreateThumbnail(int index, int32_t sceneId) {
    engine::Entity* object = engine::Entity::Create("Scene-" + std::to_string(sceneId), scroller ? scroller->entity() : entity());
    object->transform().SetLocalScale({1, 1, 1});
    object->transform().SetLocalPosition(Vector3(start.x + step.x * index, start.y + step.y * index, 0));
    auto* item = object->AddBehaviour<PagesPanelItem>();
    item->node = node;
    item->panelComponent = this;
    item->sceneId = sceneId;
    item->Initialize(size.x, size.y);
    if (buttonTexture_) item->SetButtonTexture(buttonTexture_.get());
    items.push_back(item);
    BookContext* context = bookContext();
    Project* book = node ? node->project : nullptr;
    if (context && context->assetsManager && book) {
        engine::Handle<PagesPanelItem> weak(item);
        context->assetsManager->RegisterInScope<engine::Texture2D>(
            book->id, item->GetInstanceID(), "screen-" + std::to_string(sceneId),
            [weak](const std::shared_ptr<engine::Texture2D>& texture) {
                if (PagesPanelItem* i = weak.get()) i->SetImageTexture(texture.get());
            });
    }
    return item;
}

void PagesPanelComponent::Reset() {
    MeshComponent::Reset();
    if (anchored) {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(std::max(engine::Screen::height(), 1));
        // Zero at 16:9. At 4:3 the ratio is 0.75 of that, so the shift is 26 * 0.25 = 6.5 and a
        // panel at x = -50 moves to -43.5. Wider screens give a negative shift, which moves the
        // panel outwards.
        const float shift = 26 * (1 - (w / h) / 1.7777778f);
        Vector3 p = transform().position();
        p.x += p.x < 0 ? shift : -shift;
        transform().SetPosition(p);
    }
    // The panel is itself a user of its collider. Setting the count, not adding to it, keeps
    // repeated resets at 1.
    SetColliderReferenceCount(1);
}

// The base returns rendererSortingOrder; with this override GetSortingOrder, which the items also
// use, yields sortingOrder.
int32_t PagesPanelComponent::RendererSortingOrder() const { return sortingOrder; }

void PagesPanelComponent::SetRendererSortingOrder(int32_t value) {
    rendererSortingOrder = value;
    for (PagesPanelItem* item : items)
        if (item->entity()->activeSelf()) item->SetRenderSortingOrder(value);
}

void PagesPanelComponent::OnEnable() {
    MeshComponent::OnEnable();
    updateRequired = true;
}

Vector3 PagesPanelComponent::SlotPosition(int n) const {
    return Vector3(start.x + step.x * static_cast<float>(n), start.y + step.y * static_cast<float>(n), 0);
}

// The slot number advances only for enabled scenes, so the first and third of three take slots 0
// and 1. An id the book cannot resolve hides its item. Update compares the scene, flag and version
// recorded here; leaving one stale would repeat the layout every frame.
void PagesPanelComponent::Layout() {
    const BookContext* context = bookContext();
    currentScene = context && context->controller ? context->controller->GetCurrentScene() : nullptr;
    const Project* book = node ? node->project : nullptr;
    int shown = 0;
    for (PagesPanelItem* item : items) {
        const Scene* scene = book ? book->references.GetScene(item->sceneId) : nullptr;
        const bool on = scene && scene->isEnabled;
        item->entity()->SetActive(on);
        item->SetActive(currentScene && currentScene->id == item->sceneId);
        if (on) item->transform().SetLocalPosition(SlotPosition(shown++));
    }
    updateRequired = false;
    pagesSeen_ = book ? book->pagesVersion : 0;
}

// The point is in the panel's space, not the scroller's, so it stays put when the strip moves
// under a still finger. On false, out is untouched.
bool PagesPanelComponent::LocalPoint(const engine::PointerEventData& eventData, Vector3& out) const {
    const Scene* scene = GetScene();
    if (!scene || !scene->sceneCamera || !scene->sceneCamera->renderCamera) return false;
    const Vector3 world =
        scene->sceneCamera->renderCamera->ScreenToWorldPoint(Vector3(eventData.position.x, eventData.position.y, 0));
    out = transform().InverseTransformPoint(world);
    return true;
}

float PagesPanelComponent::VisibleLength() const {
    const Scene* scene = GetScene();
    const engine::Camera* camera = scene && scene->sceneCamera ? scene->sceneCamera->renderCamera : nullptr;
    if (!camera) return 0;
    const Vector3 a = transform().InverseTransformPoint(camera->ViewportToWorldPoint(Vector3(0, 0, 0)));
    const Vector3 b = transform().InverseTransformPoint(camera->ViewportToWorldPoint(Vector3(1, 1, 0)));
    return std::fabs(horizontal ? b.x - a.x : b.y - a.y);
}

void PagesPanelComponent::OnBeginDrag(engine::PointerEventData& eventData) {
    if (!scroller) return;
    scrollTargetPosition = scroller->localPosition();
    if (!LocalPoint(eventData, pressPosition)) return;
    scrolling = true;

    const int k = axis();
    const float stride = std::fabs(horizontal ? step.x : step.y);
    const float thumb = horizontal ? size.x : size.y;
    // Size 10 and gap 2 make the stride 12; 20 items and a visible length of 100 give 2 + 240 -
    // 100 = 142. The extra gap leaves a margin after the last thumbnail. A strip shorter than the
    // view gets 0.
    const float range =
        std::max(0.0f, (stride - thumb) + stride * static_cast<float>(items.size()) - VisibleLength());
    scrollArea = horizontal ? engine::Rect(0, 0, range, 0) : engine::Rect(0, 0, 0, range);

    // A strip springing back shows half its overshoot: start from where the finger would have it.
    Vector3 o = -scrollTargetPosition;
    const float lo = k == 0 ? scrollArea.xMin() : scrollArea.yMin();
    const float hi = k == 0 ? scrollArea.xMax() : scrollArea.yMax();
    // Undoes the halving in OnDrag, so a strip caught in mid-spring does not jump: offset -5
    // becomes -10 here, and OnDrag halves it back to -5 while the finger has not moved.
    float& along = Along(o, k);
    if (along < lo) along = lo - (lo - along) * 2;
    else if (along > hi) along = hi - (hi - along) * 2;
    startPosition = -o;

    const BookContext* context = bookContext();
    for (Scene* scene : {GetScene(), context && context->controller ? context->controller->GetCurrentScene() : nullptr}) {
        if (!scene) continue;
        for (Actions::BaseAction* action : scene->allSceneActions)
            if (auto* swipe = dynamic_cast<Actions::SwipeAction*>(action)) swipe->StopSwipe();
    }
}

void PagesPanelComponent::OnDrag(engine::PointerEventData& eventData) {
    Vector3 v;
    if (!scrolling || !LocalPoint(eventData, v)) return;
    const int k = axis();
    // The finger's travel since the press is added to startPosition and negated into an offset.
    // Pulling a strip resting at 0 by +20 gives offset -20, halved to -10, so the target becomes
    // +10.
    Vector3 o = -(v - pressPosition + startPosition);
    const float lo = k == 0 ? scrollArea.xMin() : scrollArea.yMin();
    const float hi = k == 0 ? scrollArea.xMax() : scrollArea.yMax();
    float& along = Along(o, k);
    if (along < lo) along = lo - (lo - along) / 2;
    else if (along > hi) along = hi + (along - hi) / 2;
    scrollTargetPosition = -o;
    Along(scrollTargetPosition, 1 - k) = 0;
    scrollTargetPosition.z = 0;
}

void PagesPanelComponent::OnEndDrag(engine::PointerEventData& eventData) {
    (void)eventData;
    // Brings the target back inside the range, so +10 becomes 0. The strip itself is still past
    // the end, and Update eases it back.
    scrollTargetPosition.x = -std::clamp(-scrollTargetPosition.x, scrollArea.xMin(), scrollArea.xMax());
    scrollTargetPosition.y = -std::clamp(-scrollTargetPosition.y, scrollArea.yMin(), scrollArea.yMax());
    scrolling = false;
}

void PagesPanelComponent::Update() {
    const Project* book = node ? node->project : nullptr;
    const BookContext* context = bookContext();
    if (book && context && context->controller) {
        const Scene* now = context->controller->GetCurrentScene();
        if (updateRequired || now != currentScene || book->pagesVersion != pagesSeen_) Layout();
    }
    if (!scroller) return;
    const Vector3 at = scroller->localPosition();
    // Under a still finger the strip has reached its target but may keep speed from the frame
    // before. It then goes on to the scrolling branch, which sets speed to 0, so a release after a
    // pause gives no glide.
    if (at == scrollTargetPosition && speed == Vector3(0, 0, 0)) return;
    if (scrolling) {
        speed = scrollTargetPosition - at;
        scroller->SetLocalPosition(scrollTargetPosition);
        return;
    }
    // Speed is a distance per frame. It shrinks to 0.8 of itself each time and pushes the target
    // on: a release at 10 adds 8, 6.4, 5.12 and so on, about 40 in all unless the range ends
    // first.
    speed = speed * 0.8f;
    scrollTargetPosition.x = std::clamp(scrollTargetPosition.x + speed.x, -scrollArea.xMax(), -scrollArea.xMin());
    scrollTargetPosition.y = std::clamp(scrollTargetPosition.y + speed.y, -scrollArea.yMax(), -scrollArea.yMin());
    const float f = engine::Time::deltaTime() * 8;
    Vector3 next = at + (scrollTargetPosition - at) * f;
    // The strip comes to rest instead of creeping by ever smaller amounts.
    if (speed.SqrMagnitude() < 1e-10f) speed = Vector3(0, 0, 0);
    // Waits for zero speed because until then the target is still moving. Landing exactly on it
    // lets the early return above take over.
    if ((scrollTargetPosition - next).SqrMagnitude() < 1e-8f && speed == Vector3(0, 0, 0)) next = scrollTargetPosition;
    scroller->SetLocalPosition(next);
}

}  // namespace ViziVuzuza::Components
