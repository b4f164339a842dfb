/*
 * Drives the event system with injected touches and checks which handlers get which events, and in
 * what order. The fixture builds an event system with a pointer module and a canvas with a
 * raycaster; tests add boxes carrying recorders, and the recorders append to one shared log.
 * Touch() injects a phase and steps a frame, Gesture() chains those into a tap or drag, and the
 * log is then compared with the expected entries. Later tests swap in a counting input module and
 * fake scene raycasters to check module handling and the ranking of hits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/PointerInputModule.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIImage.h"

using namespace engine;

namespace {

// Points at the running fixture's log, because recorders are created by the engine and hold no
// reference to the test. SetUp sets it and TearDown clears it; while it is null, recorders drop
// their entries.
std::vector<std::string>* gLog = nullptr;

// Logs "name:event" for every kind it is told to take.
struct Recorder : UIBehaviour,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IPointerEnterHandler,
                  IPointerExitHandler {
    explicit Recorder(std::string n) : name(std::move(n)) {}
    std::string name;
    void Log(const std::string& what) {
        if (gLog) gLog->push_back(name + ":" + what);
    }
    // The pointer id is part of the down and up entries so that tests can tell fingers apart; the
    // other entries leave it out.
    void OnPointerDown(PointerEventData& e) override { Log("down" + std::to_string(e.pointerId)); }
    void OnPointerUp(PointerEventData& e) override { Log("up" + std::to_string(e.pointerId)); }
    void OnPointerClick(PointerEventData& e) override { Log(e.dragging ? "click-dragging" : "click"); }
    void OnPointerEnter(PointerEventData&) override { Log("enter"); }
    void OnPointerExit(PointerEventData&) override { Log("exit"); }
};

// Takes drags but no presses. As the parent of a Recorder it makes the drag receiver and the press
// receiver two different objects, which decides whether the click survives a drag.
struct DragRecorder : UIBehaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
    explicit DragRecorder(std::string n) : name(std::move(n)) {}
    std::string name;
    void Log(const std::string& what) {
        if (gLog) gLog->push_back(name + ":" + what);
    }
    void OnBeginDrag(PointerEventData&) override { Log("begin-drag"); }
    void OnDrag(PointerEventData&) override { Log("drag"); }
    void OnEndDrag(PointerEventData&) override { Log("end-drag"); }
};

// Press, drag and click on one object.
struct PressAndDrag : Recorder, IBeginDragHandler, IDragHandler, IEndDragHandler {
    using Recorder::Recorder;
    void OnBeginDrag(PointerEventData&) override { Log("begin-drag"); }
    void OnDrag(PointerEventData&) override { Log("drag"); }
    void OnEndDrag(PointerEventData&) override { Log("end-drag"); }
};

class PointerEventTest : public uitest::UiTest {
protected:
    // Also called by hand after an engine reset, so it has to replace every pointer the fixture
    // keeps. The closing Step() runs one frame with the system and canvas in place before a test
    // adds boxes.
    void SetUp() override {
        UiTest::SetUp();
        gLog = &log;
        system = Entity::Create("EventSystem")->AddBehaviour<EventSystem>();
        system->entity()->AddBehaviour<PointerInputModule>();
        canvasEntity = Entity::Create<RectTransform>("Canvas");
        canvas = canvasEntity->AddBehaviour<Canvas>();
        canvasEntity->AddBehaviour<GraphicRaycaster>();
        Step();
    }
    void TearDown() override {
        // Cleared before the base teardown, so that nothing is recorded while the scene is taken
        // down.
        gLog = nullptr;
        UiTest::TearDown();
    }
    // A drawn, hit-taking rectangle centred at (x, y) in screen pixels.
    Entity* Box(const std::string& name, Entity* parent, float x, float y, float w, float h) {
        // A null parent means the canvas. The anchored position is the wanted centre minus the
        // parent's lower left corner: a child at (300, 300) in a 400 by 400 panel centred on the
        // same point has its parent's corner at (100, 100) and is anchored at (200, 200).
        Entity* e = MakeRect(name, parent ? parent : canvasEntity, {w, h}, {0, 0}, {0, 0});
        auto* rt = RT(e);
        // Relative to the lower left corner of the parent's rectangle.
        Vector3 parentCorner[4];
        RT(e->parent())->GetWorldCorners(parentCorner);
        rt->SetAnchoredPosition({x - parentCorner[0].x, y - parentCorner[0].y});
        e->AddBehaviour<UIImage>();
        return e;
    }
    static void Step() { Engine::Instance().Step(1.0f / 60); }
    // One phase per frame. To put several fingers into the same frame, inject the touches directly
    // and call Step() once.
    static void Touch(int id, TouchPhase phase, Vector2 p) {
        Input::InjectTouch(id, phase, p);
        Step();
    }
    // A tap or drag as whole frames: press, moves, release at the last point.
    static void Gesture(int id, std::vector<Vector2> points) {
        // Needs at least one point, as front() and back() are read unchecked. A single point is a
        // tap of two frames; with more, the last point is sent twice, as Moved and then as Ended.
        Touch(id, TouchPhase::Began, points.front());
        for (size_t i = 1; i < points.size(); ++i) Touch(id, TouchPhase::Moved, points[i]);
        Touch(id, TouchPhase::Ended, points.back());
    }
    // Entries of the log that do not come from enter and exit.
    std::vector<std::string> Presses() const {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l.find(":enter") == std::string::npos && l.find(":exit") == std::string::npos) out.push_back(l);
        return out;
    }

    std::vector<std::string> log;
    EventSystem* system = nullptr;
    Entity* canvasEntity = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace

TEST_F(PointerEventTest, PressGoesToTheNearestHandlerUpTheHierarchy) {
    Entity* panel = Box("panel", nullptr, 300, 300, 400, 400);
    panel->AddBehaviour<Recorder>("panel");
    Entity* inner = Box("inner", panel, 300, 300, 100, 100);  // no handler of its own
    Box("leaf", inner, 300, 300, 50, 50);                      // nor this
    Entity* other = Box("other", nullptr, 900, 300, 100, 100);
    other->AddBehaviour<Recorder>("first");
    other->AddBehaviour<Recorder>("second");

    // The hit is on the leaf, which has no handler, and neither has inner, so the press climbs to
    // the panel and is delivered there once.
    Gesture(0, {{300, 300}});
    EXPECT_EQ(Presses(), (std::vector<std::string>{"panel:down0", "panel:up0", "panel:click"}));

    log.clear();
    Gesture(0, {{900, 300}});
    // Every handler of that kind on that entity, in attachment order.
    EXPECT_EQ(Presses(), (std::vector<std::string>{"first:down0", "second:down0", "first:up0", "second:up0",
                                                   "first:click", "second:click"}));

    log.clear();
    Gesture(0, {{1200, 700}});  // nothing there
    EXPECT_TRUE(log.empty());
}

TEST_F(PointerEventTest, LaterSiblingsAreHitFirst) {
    Entity* below = Box("below", nullptr, 400, 400, 200, 200);
    below->AddBehaviour<Recorder>("below");
    Entity* above = Box("above", nullptr, 450, 400, 200, 200);
    above->AddBehaviour<Recorder>("above");
    // x = 420 lies in both boxes, 300 to 500 and 350 to 550, so only sibling order can decide.
    Gesture(0, {{420, 400}});
    EXPECT_EQ(Presses().front(), "above:down0");
    log.clear();
    RT(below)->SetAsLastSibling();
    Gesture(0, {{420, 400}});
    EXPECT_EQ(Presses().front(), "below:down0");
}

TEST_F(PointerEventTest, DragPastTheThresholdTakesTheClickAway) {
    struct Case {
        const char* name;
        int threshold;
        std::vector<Vector2> path;
        std::vector<std::string> expected;
    };
    // The wobble moves sqrt(25 + 9), about 5.8 pixels, and stays under 10. In the drag, 505 is
    // still under the threshold and 520 passes it: that frame begins the drag on the list,
    // releases the button without a click and sends the first drag. 540 sends the second. With a
    // threshold of 30, a move of 20 is still a click.
    const Case cases[] = {
        {"tap", 10, {{500, 300}}, {"button:down0", "button:up0", "button:click"}},
        {"small wobble", 10, {{500, 300}, {505, 303}, {500, 300}}, {"button:down0", "button:up0", "button:click"}},
        {"drag", 10,
         {{500, 300}, {505, 300}, {520, 300}, {540, 300}},
         {"button:down0", "list:begin-drag", "button:up0", "list:drag", "list:drag", "list:end-drag"}},
        {"drag under a larger threshold", 30, {{500, 300}, {520, 300}}, {"button:down0", "button:up0", "button:click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once, so each case throws that scene or the previous one
        // away and builds a new one. The threshold is set after SetUp(), because system points at
        // a new object by then.
        Engine::Instance().Reset();
        log.clear();
        SetUp();
        system->pixelDragThreshold = c.threshold;
        Entity* list = Box("list", nullptr, 500, 300, 600, 300);
        list->AddBehaviour<DragRecorder>("list");
        Entity* button = Box("button", list, 500, 300, 100, 50);
        button->AddBehaviour<Recorder>("button");
        Gesture(0, c.path);
        EXPECT_EQ(Presses(), c.expected);
    }
}

TEST_F(PointerEventTest, AnObjectThatTakesPressAndDragStillGetsTheClickFlaggedAsDragging) {
    Entity* thing = Box("thing", nullptr, 500, 300, 300, 300);
    thing->AddBehaviour<PressAndDrag>("thing");
    // Press and drag have the same receiver here, so beginning the drag does not cancel the press.
    // Up and click come at the release, with end-drag last.
    Gesture(0, {{500, 300}, {530, 300}});
    EXPECT_EQ(Presses(), (std::vector<std::string>{"thing:down0", "thing:begin-drag", "thing:drag", "thing:up0",
                                                   "thing:click-dragging", "thing:end-drag"}));
}

TEST_F(PointerEventTest, CanvasGroupsThatDoNotBlockRaycastsLetPressesThrough) {
    Entity* back = Box("back", nullptr, 500, 300, 400, 400);
    back->AddBehaviour<Recorder>("back");
    Entity* front = Box("front", nullptr, 500, 300, 200, 200);
    front->AddBehaviour<Recorder>("front");
    auto* group = front->AddBehaviour<CanvasGroup>();

    struct Case {
        bool blocks;
        bool enabled;
        const char* receiver;
    };
    // The third case shows that a disabled group has no say: its setting still lets raycasts
    // through, yet front is hit again.
    const Case cases[] = {{true, true, "front:down0"}, {false, true, "back:down0"}, {false, false, "front:down0"}};
    for (const Case& c : cases) {
        group->SetBlocksRaycasts(c.blocks);
        group->SetEnabled(c.enabled);
        log.clear();
        Gesture(0, {{500, 300}});
        ASSERT_FALSE(Presses().empty());
        EXPECT_EQ(Presses().front(), c.receiver) << c.blocks << c.enabled;
    }
    // A group further up counts too, until one ignores its parents.
    group->SetEnabled(true);
    group->SetBlocksRaycasts(true);
    // Both boxes are below the canvas, so this group takes both out of the raycast and no receiver
    // is left.
    auto* outer = canvasEntity->AddBehaviour<CanvasGroup>();
    outer->SetBlocksRaycasts(false);
    log.clear();
    Gesture(0, {{500, 300}});
    EXPECT_TRUE(Presses().empty());
    // front now answers only to its own group, which blocks. back still falls under the outer one.
    group->SetIgnoreParentGroups(true);
    Gesture(0, {{500, 300}});
    ASSERT_FALSE(Presses().empty());
    EXPECT_EQ(Presses().front(), "front:down0");
}

TEST_F(PointerEventTest, EnterAndExitFollowTheFinger) {
    Entity* a = Box("a", nullptr, 300, 300, 100, 100);
    a->AddBehaviour<Recorder>("a");
    Entity* b = Box("b", nullptr, 600, 300, 100, 100);
    b->AddBehaviour<Recorder>("b");
    Touch(0, TouchPhase::Began, {300, 300});
    Touch(0, TouchPhase::Moved, {600, 300});
    Touch(0, TouchPhase::Ended, {600, 300});
    // The release goes to a, where the press began, although the finger is over b. No click
    // follows, because the finger left a, and b gets no down. Ending the touch also sends the exit
    // for b.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:down0", "a:exit", "b:enter", "a:up0", "b:exit"}));
}

TEST_F(PointerEventTest, FingersArePointersOfTheirOwn) {
    Entity* a = Box("a", nullptr, 300, 300, 100, 100);
    a->AddBehaviour<Recorder>("a");
    Entity* b = Box("b", nullptr, 600, 300, 100, 100);
    b->AddBehaviour<Recorder>("b");
    // Both touches land in one frame, so each id needs press state of its own. The checks leave
    // the order between the two fingers open.
    Input::InjectTouch(3, TouchPhase::Began, {300, 300});
    Input::InjectTouch(7, TouchPhase::Began, {600, 300});
    Step();
    Input::InjectTouch(3, TouchPhase::Ended, {300, 300});
    Input::InjectTouch(7, TouchPhase::Ended, {600, 300});
    Step();
    const auto p = Presses();
    EXPECT_NE(std::find(p.begin(), p.end(), "a:down3"), p.end());
    EXPECT_NE(std::find(p.begin(), p.end(), "b:down7"), p.end());
    EXPECT_EQ(std::count(p.begin(), p.end(), std::string("a:click")), 1);
    EXPECT_EQ(std::count(p.begin(), p.end(), std::string("b:click")), 1);
}

TEST_F(PointerEventTest, SwitchedOffSystemSendsNothing) {
    Entity* a = Box("a", nullptr, 300, 300, 100, 100);
    a->AddBehaviour<Recorder>("a");
    system->SetEnabled(false);
    // A disabled system is still the current one; callers have to ask isActiveAndEnabled() to
    // learn whether it sends events.
    EXPECT_EQ(EventSystem::current(), system);
    EXPECT_FALSE(EventSystem::current()->isActiveAndEnabled());
    Gesture(0, {{300, 300}});
    EXPECT_TRUE(log.empty());
    system->SetEnabled(true);
    Gesture(0, {{300, 300}});
    EXPECT_FALSE(log.empty());
}

// An input module of another kind than the pointer one (a test double, a remote control).
struct CountingModule : BaseInputModule {
    int processed = 0;
    int cleared = 0;
    void Process() override { ++processed; }
    bool IsPointerOverGameObject(int) const override { return false; }
    void ClearPointers() override { ++cleared; }
};

TEST_F(PointerEventTest, TheSystemDrivesTheModuleItsBuilderAddedAndSaysWhenThereIsNone) {
    // Leaves BareEvents as the only event system. The fixture's system pointer is dangling from
    // here on and must not be used.
    Object::DestroyImmediate(system->entity());
    Entity* a = Box("a", nullptr, 300, 300, 100, 100);
    a->AddBehaviour<Recorder>("a");
    // Has to exist before the frames that log the message. The gesture runs two frames, yet one
    // entry is expected.
    LogCapture capture;
    Entity* bare = Entity::Create("BareEvents");
    auto* quiet = bare->AddBehaviour<EventSystem>();
    Gesture(0, {{300, 300}});
    // No module is made behind the builder's back: nothing is sent, and the log says why, once.
    EXPECT_EQ(bare->GetBehaviour<BaseInputModule>(), nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(capture.Count("EventSystem on \"BareEvents\" has no input module"), 1);

    auto* module = bare->AddBehaviour<CountingModule>();
    Step();
    EXPECT_EQ(module->processed, 1);
    // Switching the system off lets any kind of module forget its pointers.
    quiet->SetEnabled(false);
    // Checked without a Step() in between: the pointers are cleared by the switch itself, not by
    // the next frame.
    EXPECT_EQ(module->cleared, 1);
    Step();
    EXPECT_EQ(module->processed, 1);
}

TEST_F(PointerEventTest, EventTriggerEntriesFireByKind) {
    struct Kind {
        EventTriggerType type;
        int number;
    };
    const Kind kinds[] = {{EventTriggerType::PointerDown, 2}, {EventTriggerType::PointerUp, 3},
                          {EventTriggerType::PointerClick, 4}, {EventTriggerType::Drag, 5},
                          {EventTriggerType::EndDrag, 14}};
    Entity* zone = Box("zone", nullptr, 500, 300, 300, 300);
    auto* trigger = zone->AddBehaviour<EventTrigger>();
    std::vector<int> fired;
    for (const Kind& k : kinds) {
        // Pins the numeric values of the enum, so renumbering a kind fails here.
        EXPECT_EQ(static_cast<int>(k.type), k.number);
        trigger->Add(k.type, [&fired, n = k.number](BaseEventData& e) {
            fired.push_back(n);
            e.Use();
        });
    }
    // A second listener on the down kind sees the event already used.
    bool sawUsed = false;
    // Using an event marks it but does not stop delivery: listeners run in the order they were
    // added, and this one still gets its turn.
    trigger->Add(EventTriggerType::PointerDown, [&](BaseEventData& e) { sawUsed = e.used(); });
    Gesture(0, {{500, 300}});
    EXPECT_EQ(fired, (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(sawUsed);
    fired.clear();
    Gesture(0, {{500, 300}, {560, 300}});
    // The trigger takes the drag itself, so the click still comes (flagged as dragging).
    EXPECT_EQ(fired, (std::vector<int>{2, 5, 3, 4, 14}));
}

TEST_F(PointerEventTest, PressDataCarriesPositionsAndTheHit) {
    Entity* a = Box("a", nullptr, 300, 300, 100, 100);
    struct Grab : UIBehaviour, IPointerDownHandler, IPointerUpHandler {
        // Handlers receive the event by reference, so each keeps a copy. That lets the test
        // compare the state at the press with the state at the release.
        PointerEventData down, up;
        void OnPointerDown(PointerEventData& e) override { down = e; }
        void OnPointerUp(PointerEventData& e) override { up = e; }
    };
    auto* grab = a->AddBehaviour<Grab>();
    Touch(5, TouchPhase::Began, {310, 290});
    Touch(5, TouchPhase::Moved, {330, 295});
    Touch(5, TouchPhase::Ended, {330, 295});
    EXPECT_EQ(grab->down.pointerId, 5);
    EXPECT_EQ(grab->down.pressPosition, Vector2(310, 290));
    EXPECT_EQ(grab->up.position, Vector2(330, 295));
    EXPECT_EQ(grab->up.pressPosition, Vector2(310, 290));
    EXPECT_EQ(grab->down.pointerPressRaycast.entity.get(), a);
    EXPECT_NEAR(grab->down.pointerPressRaycast.worldPosition.x, 310, 1e-3);
    EXPECT_EQ(grab->down.pressEventCamera(), nullptr);  // an overlay canvas
    EXPECT_FALSE(grab->up.dragging);  // no drag receiver: never dragging
}

// True means that the first result ranks ahead. The values are tied one after another so that the
// next criterion decides: higher sorting order first, then smaller distance, then lower index.
TEST(RaycastComparer, OrdersByCameraDepthThenSortingThenDistance) {
    // Comparing results of one module leaves the camera out.
    RaycastResult a, b;
    a.sortingOrder = 5;
    b.sortingOrder = 3;
    EXPECT_TRUE(EventSystem::RaycastComparer(a, b));
    b.sortingOrder = 5;
    a.distance = 2;
    b.distance = 1;
    EXPECT_FALSE(EventSystem::RaycastComparer(a, b));
    b.distance = 2;
    a.index = 0;
    b.index = 1;
    EXPECT_TRUE(EventSystem::RaycastComparer(a, b));
}

namespace {

// A scene raycaster standing in for physics: reports one fixed entity, seen through its camera.
struct FakeSceneRaycaster : BaseRaycaster {
    Camera* camera = nullptr;
    Entity* target = nullptr;
    std::vector<std::string>* asked = nullptr;
    std::string name;
    // Number of results already in the list at the latest call, which tells this raycaster's place
    // in the asking order.
    size_t seenBefore = 0;
    // Appends to the shared list and must not clear it, since it holds the hits of raycasters
    // asked earlier. The distance is the same 5 for every fake, so it cannot settle the ranking.
    void Raycast(PointerEventData& e, std::vector<RaycastResult>& out) override {
        if (asked) asked->push_back(name);
        seenBefore = out.size();
        RaycastResult r;
        r.entity = Handle<Entity>(target);
        r.module = Handle<BaseRaycaster>(this);
        r.distance = 5;
        r.index = static_cast<int>(out.size());
        r.screenPosition = e.position;
        out.push_back(r);
    }
    Camera* eventCamera() const override { return camera; }
};

}  // namespace

TEST_F(PointerEventTest, RaycastersAreAskedAndRankedByCameraDepth) {
    std::vector<std::string> asked;
    // Builds a camera with a fake raycaster and a separate target that records presses. The
    // cameras are made in rising depth, so the expected order, popup first, is the reverse of the
    // creation order.
    auto make = [&](const std::string& name, float depth) {
        Entity* camEntity = Entity::Create(name + "-camera");
        auto* cam = camEntity->AddBehaviour<Camera>();
        cam->depth = depth;
        Entity* target = Entity::Create(name + "-target");
        target->AddBehaviour<Recorder>(name);
        auto* r = camEntity->AddBehaviour<FakeSceneRaycaster>();
        r->camera = cam;
        r->target = target;
        r->asked = &asked;
        r->name = name;
        return r;
    };
    auto* page = make("page", 1);
    auto* hud = make("hud", 5);
    auto* popup = make("popup", 7);
    Gesture(0, {{1000, 600}});  // no UI graphic there
    // asked grows with each raycast and the gesture lasts more than one frame, so only the first
    // round of three is compared.
    EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 3),
              (std::vector<std::string>{"popup", "hud", "page"}));
    EXPECT_EQ(popup->seenBefore, 0u);
    EXPECT_EQ(hud->seenBefore, 1u);
    EXPECT_EQ(page->seenBefore, 2u);
    // The highest camera depth wins the press.
    EXPECT_EQ(Presses().front(), "popup:down0");
    // A screen overlay graphic beats every camera.
    Box("overlay", nullptr, 1000, 600, 50, 50)->AddBehaviour<Recorder>("overlay");
    log.clear();
    Gesture(0, {{1000, 600}});
    EXPECT_EQ(Presses().front(), "overlay:down0");
}
