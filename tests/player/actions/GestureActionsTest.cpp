/*
 * Drives the tap, swipe, camera zone and trigger actions of a page through injected touches and
 * moved nodes, then compares what leaves their exit points with an expected text. A test builds
 * records, opens a page with them, starts the actions where the record does not do so itself, and
 * steps frames so that input, tweens, sound and physics can react. Exit points lead by relation
 * into numbered sinks, whose firings collect in a shared trace; taking the trace also empties it,
 * so one check does not see the firings of the last. Screen positions are computed for a 1280 x
 * 720 screen and a camera at the page centre, so tests that move the camera put it back before
 * pressing at a page position.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerInputModule.h"
#include "player/AudioManager.h"
#include "player/actions/CameraZoneAction.h"
#include "player/actions/SwipeAction.h"
#include "player/actions/TapAction.h"
#include "player/actions/TriggerAction.h"
#include "tests/player/actions/ActionPageFixture.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using engine::TouchPhase;
using engine::Vector2;
using ViziVuzuza::Actions::BaseAction;
using ViziVuzuza::Actions::CameraZoneAction;
using ViziVuzuza::Actions::SwipeAction;
using ViziVuzuza::Actions::TapAction;
using ViziVuzuza::Actions::TriggerAction;

// The screen is 1280 x 720; the page camera at zoom 1 sees 14.5 units above and below the centre.
constexpr float kPixelsPerUnit = 720.0f / 29.0f;
// Turns page units into screen pixels, with the page centre at pixel (640, 360). One unit is about
// 24.83 pixels, so ScreenAt(5, 0) is about (764.1, 360). The result names a page position only
// while the camera looks at the centre; after the camera moves, differences between two results
// still give the right finger travel.
Vector2 ScreenAt(float x, float y) { return {640 + x * kPixelsPerUnit, 360 + y * kPixelsPerUnit}; }

// The actions under test leave through their exit points into sinks named after the exit point.
using action_test::kPage;
using action_test::kSinkBase;
using action_test::Sink;

// Adds an event system and touch helpers to the page fixture. GoogleTest builds a new fixture
// object for each test, so changes to members such as the drag threshold do not pass to the next
// test through it.
class GestureActionsTest : public action_test::ActionPageFixture {
protected:
    void SetUp() override {
        // The base fixture is set up before the event system is created on top of it.
        ActionPageFixture::SetUp();
        events = engine::PointerInputModule::CreateEventSystem();
    }

    // A square picture node of the page.
    static Value Square(int id, float x, float y, float size = 2) {
        // With the default size of 2, squares placed 5 units apart leave a gap between them, so a
        // tap at one centre cannot land on its neighbour.
        return NodeRec(id, T({{"mesh", QuadMesh(size, size, "pic")}}), {x, y, 0});
    }
    // Relations from each exit point into the sink of that name.
    static Value ExitsToSinks(std::initializer_list<const char*> exits) {
        Value list = L({});
        int i = 0;
        for (const char* exit : exits) list.AsList()->Add(Relation(kSinkBase + i++, exit, "In"));
        return list;
    }
    // A finger down at one point and up at another, a frame each.
    void Touch(Vector2 down, Vector2 up, int finger = 0) {
        // A frame follows each injection so that press, move and release are handled one after
        // another rather than together. A call therefore takes three frames, about 0.05 s, which
        // the timed tests below have to count. The Moved phase is sent even when both points are
        // equal.
        engine::Input::InjectTouch(finger, TouchPhase::Began, down);
        Frame();
        engine::Input::InjectTouch(finger, TouchPhase::Moved, up);
        Frame();
        engine::Input::InjectTouch(finger, TouchPhase::Ended, up);
        Frame();
    }
    void Tap(Vector2 at) { Touch(at, at); }
    void Seconds(float seconds) {
        // Counts a frame as 1/60 s. A zero or negative span runs no frame, and rounding in the
        // float sum can add one, so timed checks keep clear of the exact end of a tween or clip.
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) Frame();
    }

    // Set again in SetUp for each test. Tests change its drag threshold or switch it off to alter
    // how touches become pointer events.
    engine::EventSystem* events = nullptr;
};

// --- Taps ---

Value TapRecord(int id, std::initializer_list<int> objects, std::initializer_list<std::pair<Value, Value>> more = {}) {
    // Builds a tap that starts with the page and has its four exits wired to sinks kSinkBase to
    // kSinkBase + 3. The sink names given to OpenPage must follow the same order: MouseDown,
    // Start, Complete, Stop.
    Value ids = L({});
    for (int o : objects) ids.AsList()->Add(Value(o));
    Value r = T({{"type", "TapTween"}, {"id", id}, {"autostart", true}, {"objects", ids},
                 {"relations", L({Relation(kSinkBase, "MouseDown", "In"), Relation(kSinkBase + 1, "Start", "In"),
                                  Relation(kSinkBase + 2, "Complete", "In"), Relation(kSinkBase + 3, "Stop", "In")})}});
    // Applied last, so an entry here replaces a default of the same key; {"autostart", false}
    // gives a tap that waits for Start().
    for (const auto& [k, v] : more) r.AsTable()->Set(k, v);
    return r;
}

TEST_F(GestureActionsTest, ATapThroughTheSceneCameraLeavesThroughItsExitPoints) {
    // The wander rows use 3-4-5 triangles: (12, 16) is 20 pixels long and (15, 20) is 25. Both
    // stay under their threshold of 100, so no drag begins, and the different results come from
    // the tap's own limit on finger travel. The drag row moves 0.5 units, about 12.4 pixels, which
    // passes its threshold of 10.
    struct Case {
        const char* name;
        Vector2 down, up;
        int dragThreshold;
        const char* fired;
    };
    // Phones scale the drag threshold with the screen density, so a finger may wander further
    // than the 10 pixels of a desktop before a drag begins.
    const std::vector<Case> cases = {
        {"on the picture", ScreenAt(0, 0), ScreenAt(0, 0), 10, "MouseDown>In, Start>In, Complete>In"},
        {"on the other listed picture", ScreenAt(5, 0), ScreenAt(5, 0), 10, "MouseDown>In, Start>In, Complete>In"},
        {"on a picture it does not list", ScreenAt(-5, 0), ScreenAt(-5, 0), 10, ""},
        {"on empty page", ScreenAt(0, 8), ScreenAt(0, 8), 10, ""},
        {"20 pixels of wander", ScreenAt(0, 0), ScreenAt(0, 0) + Vector2(12, 16), 100, "MouseDown>In, Start>In, Complete>In"},
        {"25 pixels of wander", ScreenAt(0, 0), ScreenAt(0, 0) + Vector2(15, 20), 100, "MouseDown>In"},
        {"a drag", ScreenAt(0, 0), ScreenAt(0.5f, 0), 10, "MouseDown>In"},
    };
    // Picture 12 is on the page but missing from the tap's object list, so a press on it must
    // leave the trace empty.
    ASSERT_TRUE(OpenPage({Square(10, 0, 0), Square(11, 5, 0), Square(12, -5, 0)}, {TapRecord(1, {10, 11})},
                         {"MouseDown", "Start", "Complete", "Stop"}));
    for (const Case& c : cases) {
        // Has to be set before the press, as the cases share one event system and the previous
        // threshold would otherwise stay in force.
        events->pixelDragThreshold = c.dragThreshold;
        Touch(c.down, c.up);
        EXPECT_EQ(trace.Take(), c.fired) << c.name;
    }
}

TEST_F(GestureActionsTest, TapsListenFromStartUntilStop) {
    Scene* page = OpenPage({Square(10, 0, 0)}, {TapRecord(1, {10}, {{"autostart", false}})},
                           {"MouseDown", "Start", "Complete", "Stop"});
    ASSERT_TRUE(page);
    TapAction* tap = Action<TapAction>(1);
    Tap(ScreenAt(0, 0));
    EXPECT_EQ(trace.Take(), "") << "not started";
    EXPECT_EQ(Mesh(10)->ColliderReferenceCount(), 0);

    // The Start exit belongs to an accepted tap, not to this call. The camera zone and trigger
    // actions further down differ: their Start() fires the Start exit at once.
    tap->Start();
    EXPECT_EQ(trace.Take(), "") << "starting fires nothing";
    tap->Start();
    EXPECT_EQ(Mesh(10)->ColliderReferenceCount(), 2) << "a restart lets go before it listens again";
    Tap(ScreenAt(0, 0));
    EXPECT_EQ(trace.Take(), "MouseDown>In, Start>In, Complete>In") << "one answer however often started";

    tap->Stop();
    EXPECT_EQ(trace.Take(), "Stop>In");
    EXPECT_FALSE(tap->eventAssigned);
    Tap(ScreenAt(0, 0));
    EXPECT_EQ(trace.Take(), "");

    // Stop() is not final: the same action listens again after another Start(). While the page is
    // paused the press is still reported, but the release leads to neither Start nor Complete.
    tap->Start();
    page->SetPaused(true);
    Tap(ScreenAt(0, 0));
    EXPECT_EQ(trace.Take(), "MouseDown>In") << "a covered page takes no taps";
    page->SetPaused(false);
    Tap(ScreenAt(0, 0));
    EXPECT_EQ(trace.Take(), "MouseDown>In, Start>In, Complete>In");

    // Leaving the page must release the listeners without an explicit Stop(), or the tap would
    // stay assigned to a page that is no longer playing.
    page->StopPlaying();
    EXPECT_FALSE(tap->eventAssigned) << "leaving the page lets go";
}

TEST_F(GestureActionsTest, TwoTapsOnOneNodeBothAnswerButOnlyTheFirstTakesThePress) {
    Value second = TapRecord(2, {10});
    // Replaces the default relations with sinks 4 to 6, so the trace tells the two taps apart.
    // MouseDown2 is wired too, which makes its absence from the expected text meaningful: the
    // press goes to the first tap, while the release completes both, the first one fully before
    // the second.
    second.AsTable()->Set("relations", L({Relation(kSinkBase + 4, "MouseDown", "In"), Relation(kSinkBase + 5, "Start", "In"),
                                          Relation(kSinkBase + 6, "Complete", "In")}));
    ASSERT_TRUE(OpenPage({Square(10, 0, 0)}, {TapRecord(1, {10}), second},
                         {"MouseDown", "Start", "Complete", "Stop", "MouseDown2", "Start2", "Complete2"}));
    Tap(ScreenAt(0, 0));
    EXPECT_EQ(trace.Take(), "MouseDown>In, Start>In, Complete>In, Start2>In, Complete2>In");
}

TEST_F(GestureActionsTest, ABounceGoesThereAndBackBeforeTheTapCompletes) {
    // The time of 0.2 s covers one leg of the bounce, so there and back takes 0.4 s and Complete
    // waits for the end of the second leg.
    ASSERT_TRUE(OpenPage({Square(10, 0, 0)},
                         {TapRecord(1, {10}, {{"animate", true}, {"time", F(0.2f)}, {"scale", V2(0.5f, 2.0f)}})},
                         {"MouseDown", "Start", "Complete", "Stop"}));
    engine::Transform& t = N(10)->entity()->transform();
    // A starting scale other than 1 shows that the bounce works from the node's own scale. A
    // target of 2.0 taken as an absolute value would leave y at 2, yet y must rise above it below.
    t.SetLocalScale({2, 2, 1});
    Tap(ScreenAt(0, 0));
    EXPECT_EQ(trace.Take(), "MouseDown>In, Start>In");
    Seconds(0.1f);
    EXPECT_LT(t.localScale().x, 2.0f);
    EXPECT_GT(t.localScale().y, 2.0f);

    Tap(ScreenAt(0, 0));
    EXPECT_EQ(trace.Take(), "MouseDown>In") << "a tap during the bounce is ignored";

    // Time since the bounce began: 0.1 s of waiting, 0.05 s for the three frames of the ignored
    // tap, then 0.2 s here, which makes 0.35 s. The next 0.2 s carries it past 0.4 s.
    Seconds(0.2f);
    EXPECT_EQ(trace.Take(), "") << "on the way back, 0.35 s into its 0.4";
    Seconds(0.2f);
    EXPECT_EQ(trace.Take(), "Complete>In");
    EXPECT_EQ(t.localScale(), engine::Vector3(2, 2, 1)) << "back to the scale it had, exactly";

    Tap(ScreenAt(0, 0));
    EXPECT_EQ(trace.Take(), "MouseDown>In, Start>In") << "the next bounce";
    Seconds(0.5f);
    EXPECT_EQ(trace.Take(), "Complete>In");
}

TEST_F(GestureActionsTest, ATappedBounceHoldsAScaleTweenAlreadyRunningOnTheNode) {
    ASSERT_TRUE(OpenPage({Square(10, 0, 0)}, {TapRecord(1, {10}, {{"animate", true}, {"time", F(0.1f)}})},
                         {"MouseDown", "Start", "Complete", "Stop"}));
    engine::Transform& t = N(10)->entity()->transform();
    // Runs from scale 1 to 3 over one second and must already be running when the tap comes, since
    // both tweens write the same scale.
    auto grow = Tween::Scale(N(10), 1.0f)->To(3, 3)->Ease(Tween::EaseType::linear)->Start();
    Frame();
    Tap(ScreenAt(0, 0));
    EXPECT_TRUE(grow->paused);
    Seconds(0.3f);
    EXPECT_EQ(trace.Take(), "MouseDown>In, Start>In, Complete>In");
    EXPECT_FALSE(grow->paused) << "resumed when the bounce ended";
    // The tween ran for a few frames before it was held, so a further full second is enough for
    // the rest of it.
    Seconds(1.0f);
    EXPECT_EQ(t.localScale(), engine::Vector3(3, 3, 1)) << "the held tween still arrives";
}

TEST_F(GestureActionsTest, ATapPlaysItsSoundAndACopyPlaysNone) {
    // A one-second clip under "tap".
    auto clip = engine::AudioClip::Create("tap", 48000, 1, 48000, false);
    // The resource goes into the assets before the page opens, because the tap already holds its
    // clip once OpenPage has returned.
    auto resource = std::make_shared<ViziVuzuza::AssetsManager::Resource>();
    resource->key = "tap";
    resource->type = ViziVuzuza::AssetsManager::Type::Audio;
    resource->asset = clip;
    resource->loaded = true;
    stub->assets->resources["tap"] = resource;

    Scene* page = OpenPage({Square(10, 0, 0), Square(11, 5, 0)},
                           {TapRecord(1, {10}, {{"audio", T({{"key", "tap"}})}, {"volume", F(0.5f)}, {"tag", "Tips"}})},
                           {"MouseDown", "Start", "Complete", "Stop"});
    ASSERT_TRUE(page);
    ViziVuzuza::AudioManager* channels = player->audioManager;
    ASSERT_NE(channels, nullptr);
    // Together with the record's volume of 0.5 this gives 0.5 * 0.8 = 0.4 on the source.
    channels->soundfxVolume = 0.8f;
    TapAction* tap = Action<TapAction>(1);
    EXPECT_EQ(tap->audioClip, clip);

    // The record writes the tag as "Tips" and the channel is switched here as "tips"; the two must
    // match despite the different case. The sound object is created by the first tap that is
    // allowed to sound, so a silenced tap leaves the source null.
    channels->Set("tips", false);
    Tap(ScreenAt(0, 0));
    EXPECT_EQ(trace.Take(), "MouseDown>In, Start>In, Complete>In") << "a silenced tag still taps";
    EXPECT_EQ(tap->audioSource.get(), nullptr) << "but plays nothing";
    channels->Set("tips", true);

    Tap(ScreenAt(0, 0));
    EXPECT_EQ(trace.Take(), "MouseDown>In, Start>In, Complete>In");
    engine::AudioSource* source = tap->audioSource.get();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->entity()->name, "audio");
    // The sound object hangs under the page's entity, not under the tapped node.
    EXPECT_EQ(source->entity()->transform().parent(), &page->entity()->transform());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 0.5f * 0.8f) << "its volume times the sound effects'";
    EXPECT_TRUE(tap->audioIsPlaying);

    page->SetPaused(true);
    EXPECT_TRUE(source->mute()) << "a popup over the page silences it";
    page->SetPaused(false);
    EXPECT_FALSE(source->mute());
    channels->Set("TIPS ", false);
    EXPECT_TRUE(source->mute()) << "switching its tag off, however written";
    // A covered page and a silenced tag are separate reasons to mute. Uncovering the page removes
    // the first, and the source must stay muted while the second holds.
    page->SetPaused(true);
    page->SetPaused(false);
    EXPECT_TRUE(source->mute()) << "a page uncovered keeps a silenced tag silent";
    channels->Set("tips", true);
    EXPECT_FALSE(source->mute());

    Tap(ScreenAt(0, 0));
    EXPECT_EQ(tap->audioSource.get(), source) << "later taps reuse the sound object";
    // The clip lasts one second: 0.9 s after the last tap it is still playing, and after 0.2 s
    // more, at 1.1 s, it has ended.
    Seconds(0.9f);
    EXPECT_TRUE(tap->audioIsPlaying) << "the second tap restarted the clip";
    Seconds(0.2f);
    EXPECT_FALSE(tap->audioIsPlaying);

    // The copy gets its player, context, project and scene by hand before Initialize and Prepare.
    // Initialize takes over the volume from the original, but the clip stays null even after
    // Prepare, which is what keeps a copy silent.
    TapAction copy;
    copy.player = player;
    copy.context = player->context;
    copy.project = player->project;
    copy.scene = page;
    copy.Initialize(*tap);
    copy.Prepare();
    EXPECT_EQ(copy.volume, 0.5f);
    EXPECT_EQ(copy.audioClip, nullptr);

    // A handle is taken while the entity is alive because it can be tested after destruction,
    // whereas the raw source pointer must not be used again once the sound object has gone.
    const engine::Handle<engine::Entity> object(source->entity());
    tap->StopPlaying();
    Frame();
    EXPECT_TRUE(tap->tempObjects.empty());
    EXPECT_FALSE(object) << "the sound object is destroyed";
    EXPECT_EQ(tap->audioSource.get(), nullptr);
}

TEST_F(GestureActionsTest, TapRecordsGiveTheirDefaults) {
    // The first record carries no optional keys and so shows the defaults; the second sets them,
    // including a text that its locale entry must override.
    ASSERT_TRUE(OpenPage({Square(10, 0, 0)},
                         {TapRecord(1, {10}),
                          TapRecord(2, {10}, {{"scale", V2(0.8f, 1.2f)}, {"volume", 1}, {"text_color", Value(DataColor32{10, 20, 30, 40})},
                                              {"text", "Hello"}, {"locales", T({{"default", T({{"text", "Hi"}})}})}})},
                         {}));
    TapAction* plain = Action<TapAction>(1);
    EXPECT_EQ(plain->scale, Vector2(0.9f, 1.1f));
    EXPECT_EQ(plain->volume, 1.0f);
    EXPECT_EQ(plain->textSize, 10.0f);
    EXPECT_FALSE(plain->animate);
    TapAction* set = Action<TapAction>(2);
    EXPECT_EQ(set->scale, Vector2(0.8f, 1.2f));
    EXPECT_EQ(set->volume, 1.0f) << "an integer volume counts as absent";
    // The record's alpha of 40 is dropped and 255 put in its place, while red, green and blue pass
    // through.
    EXPECT_EQ(set->textColor, engine::Color32(10, 20, 30, 255)) << "text is always opaque";
    EXPECT_EQ(set->text, "Hi") << "the current locale's entry wins";
}

// --- Swipes ---

TEST_F(GestureActionsTest, AQuickStrokeSwipesInItsMainDirection) {
    // The limit of 180 pixels is a sixth of the 1080-pixel width and is itself too short, so 181
    // passes and 180 does not. The slanted stroke (150, -120) is about 192 pixels long although
    // neither part reaches 180: the whole length is measured against the limit, and the larger
    // part picks the direction. The last case is 400 pixels long and fails on time alone.
    struct Case {
        const char* name;
        Vector2 move;
        float heldSeconds;
        const char* fired;
    };
    // On a 1080-pixel-wide screen a stroke must be longer than 180 pixels.
    const std::vector<Case> cases = {
        {"right", {181, 0}, 0.1f, "Right>In"},
        {"left", {-181, 0}, 0.1f, "Left>In"},
        {"up (screen y grows upward)", {0, 181}, 0.1f, "Up>In"},
        {"down", {0, -181}, 0.1f, "Down>In"},
        {"mostly right", {150, -120}, 0.1f, "Right>In"},
        {"mostly down", {120, -150}, 0.1f, "Down>In"},
        {"180 pixels", {180, 0}, 0.1f, ""},
        {"held a second", {400, 0}, 1.0f, ""},
    };
    Value swipe = T({{"type", "Swipe"}, {"id", 1}, {"autostart", true},
                     {"relations", L({Relation(kSinkBase, "Up", "In"), Relation(kSinkBase + 1, "Down", "In"),
                                      Relation(kSinkBase + 2, "Left", "In"), Relation(kSinkBase + 3, "Right", "In")})}});
    ASSERT_TRUE(OpenPage({}, {swipe}, {"Up", "Down", "Left", "Right"}));
    // The length limit follows the screen width, so the size must be set before the first stroke.
    engine::Screen::SetSize(1080, 720);
    SwipeAction* action = Action<SwipeAction>(1);
    for (const Case& c : cases) {
        // Needed in each round, since a recognised swipe has stopped listening by the end of the
        // last one.
        action->Start();
        const Vector2 from(540, 360);
        engine::Input::InjectTouch(0, TouchPhase::Began, from);
        Frame();
        engine::Input::InjectTouch(0, TouchPhase::Moved, from + c.move);
        Frame();
        // Two frames have already passed since the press, so they are taken off the time held. For
        // 0.1 s this leaves about 0.067 s, or some four more frames.
        Seconds(c.heldSeconds - 2.0f / 60.0f);
        engine::Input::InjectTouch(0, TouchPhase::Ended, from + c.move);
        Frame();
        EXPECT_EQ(trace.Take(), c.fired) << c.name;
        // An empty expected text means that no swipe was recognised, and in that case the action
        // must still be listening.
        EXPECT_EQ(action->IsActive(), *c.fired == '\0') << c.name << ": a recognised swipe stops listening";
    }
}

TEST_F(GestureActionsTest, ASwipeListensOnlyWhenItCanBeHeard) {
    Value swipe = T({{"type", "Swipe"}, {"id", 1}, {"relations", L({Relation(kSinkBase, "Right", "In")})}});
    Value other = T({{"type", "Swipe"}, {"id", 2}, {"relations", L({Relation(kSinkBase + 1, "Right", "In")})}});
    Scene* page = OpenPage({}, {swipe, other}, {"Right", "Right2"});
    ASSERT_TRUE(page);
    SwipeAction* first = Action<SwipeAction>(1);
    SwipeAction* second = Action<SwipeAction>(2);
    // The same start point serves all strokes here; a travel of 400 pixels is well over a sixth of
    // a 1280-pixel width, about 213, so length is not what silences one.
    auto stroke = [&](Vector2 move) { Touch({300, 360}, Vector2(300, 360) + move); };

    stroke({400, 0});
    EXPECT_EQ(trace.Take(), "") << "not started";

    first->Start();
    stroke({0, 400});
    EXPECT_EQ(trace.Take(), "") << "a direction without a relation";
    EXPECT_TRUE(first->IsActive()) << "leaves it listening";

    second->Start();
    EXPECT_FALSE(first->IsActive()) << "one swipe listens per page";
    stroke({400, 0});
    EXPECT_EQ(trace.Take(), "Right2>In");

    // Needed because starting the second swipe switched this one off. It is not started again for
    // the checks that follow: strokes swallowed by a popup or by disabled events leave it able to
    // fire later.
    first->Start();
    player->currentPopup = page;  // any open popup covers the page
    stroke({400, 0});
    EXPECT_EQ(trace.Take(), "") << "covered by a popup";
    player->currentPopup = nullptr;

    events->SetEnabled(false);
    stroke({400, 0});
    EXPECT_EQ(trace.Take(), "") << "pointer events switched off";
    events->SetEnabled(true);

    // The pages panel takes a press over for page dragging.
    engine::Input::InjectTouch(0, TouchPhase::Began, {300, 360});
    Frame();
    // Drops the press in progress, so the release 400 pixels further on finds no stroke to
    // measure.
    first->StopSwipe();
    engine::Input::InjectTouch(0, TouchPhase::Ended, {700, 360});
    Frame();
    EXPECT_EQ(trace.Take(), "");

    // Bypasses touch input altogether, yet ends like a recognised stroke: the exit fires and
    // listening stops.
    first->Swipe(SwipeAction::Direction::Right);
    EXPECT_EQ(trace.Take(), "Right>In") << "page buttons report swipes directly";
    EXPECT_FALSE(first->IsActive());
}

// --- Camera zones ---

TEST_F(GestureActionsTest, DraggingOnACameraZonePansTheCameraWithinTheZone) {
    // An 80 x 40 zone; the camera sees 1280/720 x 29 = 51.6 x 29 units of it, so it may move
    // 14.2 units either way across and 5.5 up or down.
    ASSERT_TRUE(OpenPage({TapZoneNode(10, 80, 40)},
                         {T({{"type", "CameraZone"}, {"id", 1}, {"object", 10}, {"relations", L({Relation(kSinkBase, "Start", "In")})}})},
                         {"Start"}));
    CameraZoneAction* zone = Action<CameraZoneAction>(1);
    zone->Start();
    EXPECT_EQ(trace.Take(), "Start>In");
    engine::Transform& camera = player->project->references.GetScene(kPage)->sceneCamera->entity()->transform();
    // Half the visible width, about 25.78 units. The zone reaches 40 units from its centre, so the
    // camera stops at 40 - 25.78 = 14.22.
    const float halfWidth = 14.5f * 1280.0f / 720.0f;

    struct Case {
        const char* name;
        Vector2 by;  // finger movement in units of the page
        engine::Vector3 camera;
    };
    // The camera moves against the finger, as if the page were pulled along. A finger going 30
    // units left asks for x = 30 and is held at 14.22; one going 30 up asks for y = -30 and is
    // held at -5.5, half the zone's height less half the view, 20 - 14.5. The camera's z stays at
    // -10 throughout.
    const std::vector<Case> cases = {
        {"finger left: the view moves right", {-4, 0}, {4, 0, -10}},
        {"finger down and right", {3, -2}, {-3, 2, -10}},
        {"past the right edge", {-30, 0}, {40 - halfWidth, 0, -10}},
        {"past the bottom edge", {0, 30}, {0, -5.5f, -10}},
    };
    for (const Case& c : cases) {
        // The camera returns to the centre before the press, so that a pan left by the previous
        // case does not add to this one.
        camera.SetPosition({0, 0, -10});
        Frame();
        engine::Input::InjectTouch(0, TouchPhase::Began, ScreenAt(0, 0));
        Frame();
        engine::Input::InjectTouch(0, TouchPhase::Moved, ScreenAt(c.by.x, c.by.y));
        Frame();
        EXPECT_TRUE(zone->dragging) << c.name;
        EXPECT_NEAR(camera.position().x, c.camera.x, 1e-3f) << c.name;
        EXPECT_NEAR(camera.position().y, c.camera.y, 1e-3f) << c.name;
        EXPECT_NEAR(camera.position().z, c.camera.z, 1e-3f) << c.name;
        engine::Input::InjectTouch(0, TouchPhase::Ended, ScreenAt(c.by.x, c.by.y));
        Frame();
        EXPECT_FALSE(zone->dragging) << c.name;
    }

    // A second finger is ignored while the first drags.
    engine::Input::SetMultiTouchEnabled(true);
    camera.SetPosition({0, 0, -10});
    engine::Input::InjectTouch(0, TouchPhase::Began, ScreenAt(0, 0));
    Frame();
    engine::Input::InjectTouch(1, TouchPhase::Began, ScreenAt(2, 2));
    Frame();
    // Followed by mistake, this move of 4 units to the right would take the camera to x = -4.
    engine::Input::InjectTouch(1, TouchPhase::Moved, ScreenAt(6, 2));
    Frame();
    EXPECT_EQ(camera.position(), engine::Vector3(0, 0, -10)) << "the second finger";
    engine::Input::InjectTouch(0, TouchPhase::Moved, ScreenAt(-1, 0));
    Frame();
    EXPECT_NEAR(camera.position().x, 1, 1e-3f) << "the first finger still pans";
    // Both fingers are lifted within one frame, leaving no touch held down for the stopped-zone
    // check.
    engine::Input::InjectTouch(1, TouchPhase::Ended, ScreenAt(6, 2));
    engine::Input::InjectTouch(0, TouchPhase::Ended, ScreenAt(-1, 0));
    Frame();

    zone->Stop();
    EXPECT_EQ(Mesh(10)->ColliderReferenceCount(), 0);
    camera.SetPosition({0, 0, -10});
    // On a running zone this stroke would pan the camera to x = 4, as in the first case above.
    Touch(ScreenAt(0, 0), ScreenAt(-4, 0));
    EXPECT_EQ(camera.position(), engine::Vector3(0, 0, -10)) << "a stopped zone";
}

TEST_F(GestureActionsTest, ADragAfterATapOnTheZonePansFromWhereTheCameraIs) {
    ASSERT_TRUE(OpenPage({TapZoneNode(10, 80, 40)}, {T({{"type", "CameraZone"}, {"id", 1}, {"object", 10}})}, {}));
    Scene* page = player->project->references.GetScene(kPage);
    CameraZoneAction* zone = Action<CameraZoneAction>(1);
    engine::Transform& camera = page->sceneCamera->entity()->transform();
    // Holds what happens between a plain tap and the next drag. The tap must not leave an old
    // camera position behind for that drag to start from.
    struct Case {
        const char* name;
        std::function<void()> between;
    };
    // Both cases end with the camera at (6, 1), so the drag of 2 units left must bring it to x = 6
    // + 2 = 8 with y still 1. A start kept from the tap at (0, 0) would give x = 2 instead.
    // Neither value comes near the zone's limits of 14.2 and 5.5.
    const std::vector<Case> cases = {
        {"the camera moved by the book", [&] { camera.SetPosition({6, 1, -10}); }},
        {"the page entered again", [&] { page->StopPlaying(); Show(page); camera.SetPosition({6, 1, -10}); }},
    };
    for (const Case& c : cases) {
        camera.SetPosition({0, 0, -10});
        zone->Start();
        Tap(ScreenAt(0, 0));  // a press without a drag has no end of drag
        c.between();
        // Starting again covers both cases: in the first the zone is already running, in the
        // second the page has been left and shown anew.
        zone->Start();
        Frame();
        engine::Input::InjectTouch(0, TouchPhase::Began, ScreenAt(0, 0));
        Frame();
        engine::Input::InjectTouch(0, TouchPhase::Moved, ScreenAt(-2, 0));
        Frame();
        EXPECT_NEAR(camera.position().x, 8, 1e-3f) << c.name;
        EXPECT_NEAR(camera.position().y, 1, 1e-3f) << c.name;
        engine::Input::InjectTouch(0, TouchPhase::Ended, ScreenAt(-2, 0));
        Frame();
    }
}

TEST_F(GestureActionsTest, ACameraZoneNeedsATapZone) {
    // The first record points at a node with a mesh but no tap zone, and the second names no
    // object at all. Both fire Start and then stay inactive, without taking a reference on the
    // mesh's collider.
    ASSERT_TRUE(OpenPage({NodeRec(10, T({{"mesh", QuadMesh(80, 40, "pic")}}))},
                         {T({{"type", "CameraZone"}, {"id", 1}, {"object", 10}, {"relations", L({Relation(kSinkBase, "Start", "In")})}}),
                          T({{"type", "CameraZone"}, {"id", 2}, {"relations", L({Relation(kSinkBase, "Start", "In")})}})},
                         {"Start"}));
    for (int id : {1, 2}) {
        Action<CameraZoneAction>(id)->Start();
        EXPECT_EQ(trace.Take(), "Start>In") << "it still starts";
        EXPECT_FALSE(Action<CameraZoneAction>(id)->isActive);
    }
    EXPECT_EQ(Mesh(10)->ColliderReferenceCount(), 0);
}

// --- Triggers ---

TEST_F(GestureActionsTest, TriggerEnterAndExitFireForTheListedNodes) {
    // Node 11 is listed twice on purpose. Entries are not merged, so it holds two collider
    // references and gives two Enter and two Exit firings per crossing.
    Value trigger = T({{"type", "Trigger"}, {"id", 1}, {"object", 10}, {"objects", L({11, 12, 11})},
                       {"relations", L({Relation(kSinkBase, "Start", "In"), Relation(kSinkBase + 1, "Enter", "In"),
                                        Relation(kSinkBase + 2, "Exit", "In")})}});
    ASSERT_TRUE(OpenPage({Square(10, 0, 0), Square(11, 8, 0), Square(12, 0, 8), Square(13, -8, 0)}, {trigger},
                         {"Start", "Enter", "Exit"}));
    TriggerAction* action = Action<TriggerAction>(1);
    engine::Transform& listed = N(11)->entity()->transform();
    engine::Transform& unlisted = N(13)->entity()->transform();

    listed.SetPosition({0.5f, 0, 0});
    Frame();
    EXPECT_EQ(trace.Take(), "") << "not started";

    action->Start();
    EXPECT_EQ(trace.Take(), "Start>In");
    EXPECT_TRUE(Mesh(10)->meshCollider->isTrigger());
    // Start() also puts a rigidbody on the trigger's node; the last test shows that this does not
    // happen when the trigger has no nodes to meet.
    EXPECT_NE(N(10)->entity()->GetBehaviour<engine::Rigidbody>(), nullptr);
    EXPECT_EQ(Mesh(11)->ColliderReferenceCount(), 2) << "listed twice";
    EXPECT_EQ(Mesh(13)->ColliderReferenceCount(), 0);

    // Steps build on one another, as a node stays where the previous step left it. Their order
    // therefore matters: Exit can fire only for a node that an earlier step moved in.
    struct Step {
        const char* name;
        engine::Transform* moved;
        engine::Vector3 to;
        const char* fired;
    };
    const std::vector<Step> steps = {
        {"a listed node comes in", &listed, {0.5f, 0.5f, 0}, "Enter>In, Enter>In"},
        {"moves within", &listed, {-0.5f, 0, 0}, ""},
        {"goes out", &listed, {8, 0, 0}, "Exit>In, Exit>In"},
        {"an unlisted node comes in", &unlisted, {0, 0.5f, 0}, ""},
        {"and goes", &unlisted, {-8, 0, 0}, ""},
    };
    listed.SetPosition({8, 0, 0});
    Frame();
    // Node 11 was still overlapping the trigger from the check made before the start. It is moved
    // out first, and whatever that fires is thrown away, so the steps begin with the node outside
    // and an empty trace.
    trace.Take();
    for (const Step& s : steps) {
        s.moved->SetPosition(s.to);
        Frame();
        EXPECT_EQ(trace.Take(), s.fired) << s.name;
    }

    // Stop() gives back the references on both sides, including the two held for the node listed
    // twice.
    action->Stop();
    EXPECT_EQ(Mesh(10)->ColliderReferenceCount(), 0);
    EXPECT_EQ(Mesh(11)->ColliderReferenceCount(), 0);
    listed.SetPosition({0.5f, 0, 0});
    Frame();
    EXPECT_EQ(trace.Take(), "") << "a stopped trigger";
}

TEST_F(GestureActionsTest, ATriggerWithNothingToMeetNeverActivates) {
    // No "objects" list is given. The Start exit still fires, so relations that wait on it go on,
    // but the action stays inactive and adds neither collider reference nor rigidbody.
    Value trigger = T({{"type", "Trigger"}, {"id", 1}, {"object", 10}, {"relations", L({Relation(kSinkBase, "Start", "In")})}});
    ASSERT_TRUE(OpenPage({Square(10, 0, 0)}, {trigger}, {"Start"}));
    TriggerAction* action = Action<TriggerAction>(1);
    action->Start();
    EXPECT_EQ(trace.Take(), "Start>In");
    EXPECT_FALSE(action->isActive);
    EXPECT_EQ(Mesh(10)->ColliderReferenceCount(), 0);
    EXPECT_EQ(N(10)->entity()->GetBehaviour<engine::Rigidbody>(), nullptr);
}

}  // namespace
