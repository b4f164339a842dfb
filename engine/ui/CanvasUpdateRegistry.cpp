/*
 * Queues canvas elements that need a new layout or new graphics and rebuilds them together on the
 * engine's late update, or earlier when a canvas is about to draw. One update places the screen
 * canvases, polls layout groups for child changes, runs the layout phases and then the graphic
 * phases, so graphics dirtied by layout are rebuilt in the same update. The queues hold raw
 * pointers, so an element must unregister before it goes away.
 */
#include "engine/ui/CanvasUpdateRegistry.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

namespace {

struct Queues {
    std::vector<ICanvasElement*> layout;
    std::vector<ICanvasElement*> graphic;
    std::vector<ICanvasElement*> graphicAgain;  // marked while the graphic pass ran
    bool rebuildingLayout = false;
    bool rebuildingGraphics = false;
    bool hooked = false;
};

Queues& Q() {
    static Queues q;
    return q;
}

bool Contains(const std::vector<ICanvasElement*>& list, ICanvasElement* e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

int Depth(const ICanvasElement* e) {
    int depth = 0;
    // Counts the element's own transform too: a root has depth 1, its child 2, and an element
    // without a transform 0.
    for (Transform* t = e->elementTransform(); t; t = t->parent()) ++depth;
    return depth;
}

}  // namespace

void CanvasUpdateRegistry::EnsureHooked() {
    Queues& q = Q();
    if (q.hooked) return;
    // Set once and left alone by Clear, so an engine reset does not add the callbacks a second
    // time.
    q.hooked = true;
    Engine& engine = Engine::Instance();
    engine.onLateUpdate.Add([] { PerformUpdate(); });
    engine.onReset.Add([] { Clear(); });
}

bool CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(ICanvasElement* element) {
    EnsureHooked();
    Queues& q = Q();
    // During the layout pass new requests are turned down with false, so the list being walked
    // does not grow.
    if (!element || q.rebuildingLayout || Contains(q.layout, element)) return false;
    q.layout.push_back(element);
    return true;
}

bool CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(ICanvasElement* element) {
    EnsureHooked();
    Queues& q = Q();
    if (!element) return false;
    if (q.rebuildingGraphics) {
        // A rebuild that dirties others (a font texture that grew) gets another pass this update.
        if (Contains(q.graphicAgain, element)) return false;
        q.graphicAgain.push_back(element);
        return true;
    }
    if (Contains(q.graphic, element)) return false;
    q.graphic.push_back(element);
    return true;
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* element) {
    Queues& q = Q();
    // Entries are nulled rather than erased so a running update keeps its place.
    for (auto& e : q.layout)
        if (e == element) e = nullptr;
    for (auto& e : q.graphic)
        if (e == element) e = nullptr;
    for (auto& e : q.graphicAgain)
        if (e == element) e = nullptr;
}

bool CanvasUpdateRegistry::IsRebuildingLayout() { return Q().rebuildingLayout; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return Q().rebuildingGraphics; }

bool CanvasUpdateRegistry::HasPendingWork() {
    const Queues& q = Q();
    // Nulled entries do not count as work. graphicAgain needs no check, since each graphic pass
    // ends by moving it into `graphic`.
    return std::any_of(q.layout.begin(), q.layout.end(), [](auto* e) { return e != nullptr; }) ||
           std::any_of(q.graphic.begin(), q.graphic.end(), [](auto* e) { return e != nullptr; });
}

void CanvasUpdateRegistry::PerformUpdate() {
    Queues& q = Q();
    // A rebuild that leads back here must not start a second update over the same queues.
    if (q.rebuildingLayout || q.rebuildingGraphics) return;
    // Screen size, scaler and camera changes reach the canvases before anything is laid out.
    Canvas::UpdateScreenCanvases();
    // Children added, removed, reordered or switched on and off since the last update.
    LayoutGroup::PollChildChanges();

    q.rebuildingLayout = true;
    std::vector<ICanvasElement*> layout;
    layout.swap(q.layout);
    layout.erase(std::remove(layout.begin(), layout.end(), nullptr), layout.end());
    std::vector<std::pair<int, ICanvasElement*>> ordered;
    ordered.reserve(layout.size());
    for (ICanvasElement* e : layout) ordered.emplace_back(Depth(e), e);
    // Parents are rebuilt before their children in each phase. The stable sort keeps elements of
    // equal depth in the order they were registered.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Elements unregistered during the update (a rebuild may destroy another) are skipped.
    q.layout.clear();
    // The sorted list goes back into the shared queue because that is where unregistering nulls
    // entries; a local list would keep pointers to destroyed elements.
    for (auto& [depth, e] : ordered) q.layout.push_back(e);
    for (int phase = static_cast<int>(CanvasUpdate::Prelayout); phase <= static_cast<int>(CanvasUpdate::PostLayout);
         ++phase) {
        // A phase finishes for the whole list before the next begins, so later phases can rely on
        // what earlier ones did to other elements.
        for (size_t i = 0; i < q.layout.size(); ++i) {
            ICanvasElement* e = q.layout[i];
            if (e && !e->IsDestroyed()) e->Rebuild(static_cast<CanvasUpdate>(phase));
        }
    }
    for (size_t i = 0; i < q.layout.size(); ++i)
        if (q.layout[i]) q.layout[i]->LayoutComplete();
    q.layout.clear();
    q.rebuildingLayout = false;

    // From here on, new graphic requests go to graphicAgain, which leaves the list being walked
    // unchanged.
    q.rebuildingGraphics = true;
    // A few passes at most: texts that keep rebuilding a full glyph texture must not spin here.
    for (int pass = 0; pass < 3 && !q.graphic.empty(); ++pass) {
        for (int phase = static_cast<int>(CanvasUpdate::PreRender);
             phase <= static_cast<int>(CanvasUpdate::LatePreRender); ++phase) {
            for (size_t i = 0; i < q.graphic.size(); ++i) {
                ICanvasElement* e = q.graphic[i];
                if (e && !e->IsDestroyed()) e->Rebuild(static_cast<CanvasUpdate>(phase));
            }
        }
        for (size_t i = 0; i < q.graphic.size(); ++i)
            if (q.graphic[i]) q.graphic[i]->GraphicUpdateComplete();
        q.graphic.clear();
        // Requests made during this pass become the next one's list. Those left after the third
        // pass stay queued for the next update.
        q.graphic.swap(q.graphicAgain);
        q.graphic.erase(std::remove(q.graphic.begin(), q.graphic.end(), nullptr), q.graphic.end());
    }
    q.rebuildingGraphics = false;
}

void CanvasUpdateRegistry::Clear() {
    Queues& q = Q();
    q.layout.clear();
    q.graphic.clear();
    q.graphicAgain.clear();
}

}  // namespace engine
