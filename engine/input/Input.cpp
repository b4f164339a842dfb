/*
 * Collects input events in a queue and turns them into one stable state per frame. The Feed
 * functions only append to the queue; BeginFrame clears the last frame's edges and deltas, then
 * applies the held-over events followed by the new ones, and the getters read the result. An event
 * that would hide an earlier one in the same frame, such as a release right after its press, is
 * held over to the next frame along with later events of the same source. The first event fed
 * registers BeginFrame and Reset with the engine.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <bitset>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Tells Apply which fields of a Queued event carry meaning.
enum class Kind { Touch, MouseMove, MouseButton, Wheel, Key, Text, Acceleration };

// One fed event. The id is a finger, mouse button or key code and stays 0 for the other kinds;
// value carries a position, a wheel delta or an acceleration.
struct Queued {
    Kind kind = Kind::Touch;
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    bool down = false;
    Vector3 value;
    std::string text;
};

// Two taps count as one double tap when this close in time (s) and space (px).
constexpr float kMultiTapTime = 0.5f;
// Measured from where the last tap lifted to where the new one lands.
constexpr float kMultiTapDistance = 40.0f;
constexpr int kMouseButtons = 7;

// Everything the getters report, plus the event buffers. The Down and Up flags and the wheel, text
// and accelerations last one frame; buttons, keys, mouse and acceleration persist until an event
// changes them.
struct InputState {
    std::vector<Queued> queue;   // fed since the last frame
    std::vector<Queued> carry;   // held over from the last frame
    std::vector<Queued> next;    // to hold over to the next frame
    std::vector<std::pair<Kind, int>> held;  // sources with an event held over this frame
    std::vector<Touch> touches;
    bool multiTouch = true;
    bool touchSupported = true;
    bool mousePresent = false;
    Vector3 mouse;
    Vector2 wheel;
    bool buttons[kMouseButtons] = {};
    bool buttonsDown[kMouseButtons] = {};
    bool buttonsUp[kMouseButtons] = {};
    std::bitset<kKeyCodeLimit> keys, keysDown, keysUp;
    std::string text;
    // Reported until the first reading arrives.
    Vector3 acceleration{0, 0, -1};
    std::vector<Vector3> accelerations;  // this frame's readings
    // Far enough in the past that the first touch can't count as a second tap.
    double lastTapTime = -1000.0;
    Vector2 lastTapPosition;
    int lastTapCount = 0;
};

// Built on first use, so it doesn't depend on the initialization order of other globals.
InputState& State() {
    static InputState state;
    return state;
}

// The static initializer runs once, so repeated calls don't add the callbacks again.
void Hook() {
    static bool hooked = [] {
        Engine::Instance().onBeginFrame.Add([] { Input::BeginFrame(); });
        Engine::Instance().onReset.Add([] { Input::Reset(); });
        return true;
    }();
    (void)hooked;
}

void Push(Queued q) {
    Hook();
    State().queue.push_back(std::move(q));
}

// The pointer goes into the touches vector and is valid only until that vector changes.
Touch* FindTouch(InputState& s, int id) {
    for (auto& t : s.touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}

bool IsHeld(const InputState& s, Kind kind, int id) {
    return std::find(s.held.begin(), s.held.end(), std::pair{kind, id}) != s.held.end();
}

// Queues the event for the next frame and marks its source, so that Apply sends later events of
// that source the same way.
void Hold(InputState& s, const Queued& q) {
    s.next.push_back(q);
    if (!IsHeld(s, q.kind, q.id)) s.held.emplace_back(q.kind, q.id);
}

// Moves one finger through its phases. At most one of Began or a lift is shown per finger and
// frame; whichever would come second waits in Hold.
void ApplyTouch(InputState& s, const Queued& q) {
    Vector2 pos(q.value.x, q.value.y);
    Touch* t = FindTouch(s, q.id);
    switch (q.phase) {
        case TouchPhase::Began: {
            // With multi-touch off, a second finger gets no record, so its later moves and lifts
            // find nothing and are ignored too.
            if (!t && !s.multiTouch && !s.touches.empty()) return;
            if (t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled)) {
                Hold(s, q);  // the same finger again within the frame: next frame
                return;
            }
            // The time is taken when the event is applied, not when it was fed. A press 0.3 s
            // after the last lift and 10 px away raises a tap count of 1 to 2; one 0.6 s after
            // starts again at 1.
            double now = Time::realtimeSinceStartupAsDouble();
            int taps = (now - s.lastTapTime <= kMultiTapTime && Vector2::Distance(pos, s.lastTapPosition) <= kMultiTapDistance)
                           ? s.lastTapCount + 1
                           : 1;
            // A finger that begins again without having lifted reuses its record, so an id appears
            // only once in the list.
            if (!t) {
                s.touches.push_back(Touch{});
                t = &s.touches.back();
            }
            *t = Touch{q.id, pos, pos, Vector2::zero(), Time::unscaledDeltaTime(), taps, TouchPhase::Began};
            return;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
            // Deltas add up over the frame: moves from x = 10 to 14 and then 17 give 7, not 3.
            t->deltaPosition += pos - t->position;
            t->position = pos;
            // A new touch stays Began for its whole first frame even if it moves, and a move that
            // goes nowhere leaves it Stationary.
            if (t->phase != TouchPhase::Began && q.phase == TouchPhase::Moved && t->deltaPosition.SqrMagnitude() > 0.0f)
                t->phase = TouchPhase::Moved;
            return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // A lift for an unknown or already lifted finger is ignored.
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
            if (t->phase == TouchPhase::Began) {
                // Keep the press visible for this frame; the lift lands in the next.
                t->deltaPosition += pos - t->position;
                t->position = pos;
                // The position is already up to date, so the lift shows no movement next frame
                // unless later moves come first.
                Hold(s, q);
                return;
            }
            t->deltaPosition += pos - t->position;
            t->position = pos;
            t->phase = q.phase;
            // A canceled touch isn't a tap and leaves the tap memory as it was.
            if (q.phase == TouchPhase::Ended) {
                s.lastTapTime = Time::realtimeSinceStartupAsDouble();
                s.lastTapPosition = pos;
                s.lastTapCount = t->tapCount;
            }
            return;
    }
}

// Applies one event to the state, or holds it over. It may append to next and held but not to
// carry or queue, which BeginFrame is iterating while it calls this.
void Apply(InputState& s, const Queued& q) {
    if (IsHeld(s, q.kind, q.id) && (q.kind == Kind::Touch || q.kind == Kind::MouseButton || q.kind == Kind::Key)) {
        Hold(s, q);  // keep the order of one finger's, button's or key's events
        return;
    }
    switch (q.kind) {
        case Kind::Touch:
            ApplyTouch(s, q);
            break;
        case Kind::MouseMove:
            s.mouse = q.value;
            s.mousePresent = true;
            break;
        case Kind::Wheel:
            // Several wheel events in one frame add up, while mouse moves keep just the last
            // position.
            s.wheel += Vector2(q.value.x, q.value.y);
            break;
        case Kind::MouseButton: {
            // Ids outside the array are dropped here, before they are used as an index.
            if (q.id < 0 || q.id >= kMouseButtons) break;
            auto b = static_cast<size_t>(q.id);
            if (q.down) {
                // The button already went up in this frame; pressing it now would show both edges
                // at once.
                if (s.buttonsUp[b]) {
                    Hold(s, q);
                } else if (!s.buttons[b]) {
                    // A second down while the button is held changes nothing, so the Down flag
                    // isn't raised again.
                    s.buttons[b] = true;
                    s.buttonsDown[b] = true;
                }
            } else if (s.buttonsDown[b]) {
                Hold(s, q);
            } else if (s.buttons[b]) {
                s.buttons[b] = false;
                s.buttonsUp[b] = true;
            }
            break;
        }
        case Kind::Key: {
            if (q.id <= 0 || q.id >= kKeyCodeLimit) break;
            auto k = static_cast<size_t>(q.id);
            if (q.down) {
                // Down, up, down, up fed together take four frames: down in the first, up in the
                // second, down in the third and up in the fourth.
                if (s.keysUp[k]) {
                    Hold(s, q);
                } else if (!s.keys[k]) {
                    s.keys[k] = true;
                    s.keysDown[k] = true;
                }
            } else if (s.keysDown[k]) {
                Hold(s, q);
            } else if (s.keys[k]) {
                s.keys[k] = false;
                s.keysUp[k] = true;
            }
            break;
        }
        case Kind::Text:
            s.text += q.text;
            break;
        case Kind::Acceleration:
            s.acceleration = q.value;
            // Keeps each reading in order of arrival, whereas acceleration holds the latest.
            s.accelerations.push_back(q.value);
            break;
    }
}

}  // namespace

void Input::BeginFrame() {
    InputState& s = State();
    // Lifted touches stay listed for the frame in which they lift. They must go before the loop
    // below, which would turn them back into Stationary ones.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    float dt = Time::unscaledDeltaTime();
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero();
        t.deltaTime = dt;
    }
    std::fill(std::begin(s.buttonsDown), std::end(s.buttonsDown), false);
    std::fill(std::begin(s.buttonsUp), std::end(s.buttonsUp), false);
    s.keysDown.reset();
    s.keysUp.reset();
    s.text.clear();
    s.accelerations.clear();
    s.wheel = Vector2::zero();
    // Marks from the last frame must go before the replay, or the carried events would be held
    // over again without end.
    s.held.clear();
    s.next.clear();
    // Held-over events first, then what arrived since; buffers are swapped, not reallocated.
    for (const Queued& q : s.carry) Apply(s, q);
    for (const Queued& q : s.queue) Apply(s, q);
    s.carry.clear();
    s.queue.clear();
    // What Apply held over becomes the carry of the next frame; the emptied buffer takes its
    // place.
    std::swap(s.carry, s.next);
}

// Drops pending events along with the current state. The multi-touch and touch-support settings
// survive, since they are not input.
void Input::Reset() {
    InputState& s = State();
    bool multi = s.multiTouch, supported = s.touchSupported;
    s.queue.clear();
    s.carry.clear();
    s.next.clear();
    s.held.clear();
    s.touches.clear();
    s.mousePresent = false;
    s.mouse = Vector3::zero();
    s.wheel = Vector2::zero();
    std::fill(std::begin(s.buttons), std::end(s.buttons), false);
    std::fill(std::begin(s.buttonsDown), std::end(s.buttonsDown), false);
    std::fill(std::begin(s.buttonsUp), std::end(s.buttonsUp), false);
    s.keys.reset();
    s.keysDown.reset();
    s.keysUp.reset();
    s.text.clear();
    s.acceleration = {0, 0, -1};
    s.accelerations.clear();
    s.lastTapTime = -1000.0;
    s.lastTapCount = 0;
    s.multiTouch = multi;
    s.touchSupported = supported;
}

int Input::touchCount() {
    Hook();
    return static_cast<int>(State().touches.size());
}

// An index out of range yields a default Touch instead of failing. A reference to a real touch is
// valid only until the list next changes, so copy it to keep it past the frame.
const Touch& Input::GetTouch(int index) {
    static const Touch none{};
    const auto& t = State().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return none;
    return t[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return State().touches; }
bool Input::multiTouchEnabled() { return State().multiTouch; }
void Input::SetMultiTouchEnabled(bool enabled) { State().multiTouch = enabled; }
bool Input::touchSupported() { return State().touchSupported; }
void Input::SetTouchSupported(bool supported) { State().touchSupported = supported; }

Vector3 Input::mousePosition() { return State().mouse; }
Vector2 Input::mouseScrollDelta() { return State().wheel; }
bool Input::mousePresent() { return State().mousePresent; }
// The range test comes first, so an unknown button reads as not pressed and never indexes the
// array.
bool Input::GetMouseButton(int b) { return b >= 0 && b < kMouseButtons && State().buttons[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kMouseButtons && State().buttonsDown[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kMouseButtons && State().buttonsUp[b]; }

namespace {
// Code 0 and codes from kKeyCodeLimit up read as not pressed, matching the range that Apply
// accepts.
bool KeyIn(const std::bitset<kKeyCodeLimit>& set, KeyCode key) {
    int k = static_cast<int>(key);
    return k > 0 && k < kKeyCodeLimit && set[static_cast<size_t>(k)];
}
}  // namespace

bool Input::GetKey(KeyCode key) { return KeyIn(State().keys, key); }
bool Input::GetKeyDown(KeyCode key) { return KeyIn(State().keysDown, key); }
bool Input::GetKeyUp(KeyCode key) { return KeyIn(State().keysUp, key); }
// Mouse buttons count as keys here and in anyKeyDown.
bool Input::anyKey() {
    const InputState& s = State();
    return s.keys.any() || std::any_of(std::begin(s.buttons), std::end(s.buttons), [](bool b) { return b; });
}
bool Input::anyKeyDown() {
    const InputState& s = State();
    return s.keysDown.any() || std::any_of(std::begin(s.buttonsDown), std::end(s.buttonsDown), [](bool b) { return b; });
}
const std::string& Input::inputString() { return State().text; }
Vector3 Input::acceleration() { return State().acceleration; }
const std::vector<Vector3>& Input::accelerationEvents() {
    Hook();
    return State().accelerations;
}

void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
    Queued q;
    q.kind = Kind::Touch;
    q.id = fingerId;
    q.phase = phase;
    q.value = Vector3(position.x, position.y, 0);
    Push(std::move(q));
}

void Input::FeedMouseMove(Vector2 position) {
    Queued q;
    q.kind = Kind::MouseMove;
    q.value = Vector3(position.x, position.y, 0);
    Push(std::move(q));
}

void Input::FeedMouseButton(int button, bool down) {
    Queued q;
    q.kind = Kind::MouseButton;
    q.id = button;
    q.down = down;
    Push(std::move(q));
}

void Input::FeedMouseWheel(Vector2 delta) {
    Queued q;
    q.kind = Kind::Wheel;
    q.value = Vector3(delta.x, delta.y, 0);
    Push(std::move(q));
}

void Input::FeedKey(KeyCode key, bool down) {
    Queued q;
    q.kind = Kind::Key;
    q.id = static_cast<int>(key);
    q.down = down;
    Push(std::move(q));
}

// The text is copied into the event, so the view need not outlive the call.
void Input::FeedText(std::string_view utf8) {
    Queued q;
    q.kind = Kind::Text;
    q.text = std::string(utf8);
    Push(std::move(q));
}

void Input::FeedAcceleration(Vector3 acceleration) {
    Queued q;
    q.kind = Kind::Acceleration;
    q.value = acceleration;
    Push(std::move(q));
}

}  // namespace engine
