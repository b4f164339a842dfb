/*
 * Animates nodes from one of two sources: tracks of timed keys that each drive one property of a
 * node, or a frame-by-frame record whose lines drive the meshes of named child nodes. Initialize
 * reads the tracks or requests the record, and Reset looks up the targets. Play then runs a linear
 * tween whose value is the timeline's time, and SetTime turns that into property values and a
 * frame number. Play also saves the targets' state, which is put back when the tween completes but
 * not when it is stopped.
 */
#include "player/components/TimelineComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/BookContext.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/assets/AssetsManager.h"
#include "player/components/MeshComponent.h"
#include "player/render/RenderOrderManager.h"

namespace ViziVuzuza::Components {

namespace {

using engine::Vector3;

// Rotation keys are in radians and the transform takes degrees: a key of 1.5708 turns into about
// 90.
constexpr float kRadiansToDegrees = 57.29578f;

// "None" holds a key's value until the next key.
float Hold(float) { return 0.0f; }

struct NamedEase {
    std::string_view name;
    TimelineComponent::EaseFunction ease;
};

// Names are matched exactly. The number in a Power name is one below the degree of the curve, so
// Power1 is quadratic and Power4 quintic.
constexpr NamedEase kEases[] = {
    {"None", &Hold},
    {"Power0.easeNone", &Tween::Ease::linear},
    {"Power1.easeIn", &Tween::Ease::easeInQuad},
    {"Power1.easeOut", &Tween::Ease::easeOutQuad},
    {"Power1.easeInOut", &Tween::Ease::easeInOutQuad},
    {"Power2.easeIn", &Tween::Ease::easeInCubic},
    {"Power2.easeOut", &Tween::Ease::easeOutCubic},
    {"Power2.easeInOut", &Tween::Ease::easeInOutCubic},
    {"Power3.easeIn", &Tween::Ease::easeInQuart},
    {"Power3.easeOut", &Tween::Ease::easeOutQuart},
    {"Power3.easeInOut", &Tween::Ease::easeInOutQuart},
    {"Power4.easeIn", &Tween::Ease::easeInQuint},
    {"Power4.easeOut", &Tween::Ease::easeOutQuint},
    {"Power4.easeInOut", &Tween::Ease::easeInOutQuint},
    {"Sine.easeIn", &Tween::Ease::easeInSine},
    {"Sine.easeOut", &Tween::Ease::easeOutSine},
    {"Sine.easeInOut", &Tween::Ease::easeInOutSine},
    {"Expo.easeIn", &Tween::Ease::easeInExpo},
    {"Expo.easeOut", &Tween::Ease::easeOutExpo},
    {"Expo.easeInOut", &Tween::Ease::easeInOutExpo},
    {"Circ.easeIn", &Tween::Ease::easeInCirc},
    {"Circ.easeOut", &Tween::Ease::easeOutCirc},
    {"Circ.easeInOut", &Tween::Ease::easeInOutCirc},
    {"Back.easeIn", &Tween::Ease::easeInBack},
    {"Back.easeOut", &Tween::Ease::easeOutBack},
    {"Back.easeInOut", &Tween::Ease::easeInOutBack},
    {"Elastic.easeIn", &Tween::Ease::easeInElastic},
    {"Elastic.easeOut", &Tween::Ease::easeOutElastic},
    {"Elastic.easeInOut", &Tween::Ease::easeInOutElastic},
    {"Bounce.easeIn", &Tween::Ease::easeInBounce},
    {"Bounce.easeOut", &Tween::Ease::easeOutBounce},
    {"Bounce.easeInOut", &Tween::Ease::easeInOutBounce},
};

// The transform writers change one number in the track's working copy. EvaluateTrack fills that
// copy from the target beforehand and writes it back afterwards, so the other axes keep their
// values.
void PositionX(TimelineComponent::Timeline& t, float v) { t.position.x = v; }
void PositionY(TimelineComponent::Timeline& t, float v) { t.position.y = v; }
void PositionZ(TimelineComponent::Timeline& t, float v) { t.position.z = v; }
void RotationX(TimelineComponent::Timeline& t, float v) { t.rotation.x = v * kRadiansToDegrees; }
void RotationY(TimelineComponent::Timeline& t, float v) { t.rotation.y = v * kRadiansToDegrees; }
void RotationZ(TimelineComponent::Timeline& t, float v) { t.rotation.z = v * kRadiansToDegrees; }
void ScaleX(TimelineComponent::Timeline& t, float v) { t.scale.x = v; }
void ScaleY(TimelineComponent::Timeline& t, float v) { t.scale.y = v; }
void ScaleZ(TimelineComponent::Timeline& t, float v) { t.scale.z = v; }
// Opacity is not part of the transform that EvaluateTrack writes back, so this writer acts on the
// node itself.
void Opacity(TimelineComponent::Timeline& t, float v) {
    Node* node = t.target.get();
    if (!node) return;
    if (node->meshComponent) node->meshComponent->SetDefaultOpacity(1.0f);
    node->SetOpacity(v);
}
// Stands in for a key with no channel. Such a track changes no property, but its key times still
// count towards the total time.
void Nothing(TimelineComponent::Timeline&, float) {}

struct NamedChannel {
    std::string_view key;
    TimelineComponent::UpdateCallback writer;
};

constexpr NamedChannel kChannels[] = {
    {"position.x", &PositionX}, {"position.y", &PositionY}, {"position.z", &PositionZ},
    {"rotation.x", &RotationX}, {"rotation.y", &RotationY}, {"rotation.z", &RotationZ},
    {"scale.x", &ScaleX},       {"scale.y", &ScaleY},       {"scale.z", &ScaleZ},
    {"_opacity", &Opacity},
};

// A key's time or value: the converter writes integers and single-precision numbers; a double is
// taken as the number it is; anything else counts as 0.
float KeyNumber(const Value& v) {
    if (v.IsInt() || v.IsFloat() || v.IsDouble()) return static_cast<float>(v.NumberAsDouble());
    return 0.0f;
}

// A frame entry's number: integers, single or double precision; another type counts as 0.
float EntryNumber(const Value& v) {
    if (v.IsInt() || v.IsLong() || v.IsFloat() || v.IsDouble()) return static_cast<float>(v.NumberAsDouble());
    return 0.0f;
}

int16_t EntryDepth(const Value& v) {
    // The fraction is cut towards zero and the range limited before the cast, since converting an
    // out-of-range double is undefined: -2.7 gives -2 and 40000 gives 32767. The comparison of d
    // with itself fails for NaN, which counts as 0.
    const double d = std::trunc(static_cast<double>(EntryNumber(v)));
    if (!(d == d)) return 0;
    return static_cast<int16_t>(std::clamp(d, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                           static_cast<double>(std::numeric_limits<int16_t>::max())));
}

AssetsManager* FindAssets(const Node* node) {
    return node && node->context ? node->context->assetsManager : nullptr;
}

RenderOrderManager* FindRenderOrder(const BaseBehaviour* node) {
    return node && node->context ? node->context->renderOrderManager : nullptr;
}

}  // namespace

TimelineComponent::TimelineComponent() = default;

TimelineComponent::~TimelineComponent() {
    // The tween's callbacks capture this component, so it must not keep running after the
    // component is gone.
    if (tween) tween->Stop();
}

TimelineComponent::EaseFunction TimelineComponent::GetEasyFunction(std::string_view name) {
    for (const NamedEase& e : kEases)
        if (e.name == name) return e.ease;
    // An unknown or misspelt name plays as linear instead of failing.
    return &Tween::Ease::linear;
}

TimelineComponent::UpdateCallback TimelineComponent::GetUpdateCallback(std::string_view key) {
    for (const NamedChannel& c : kChannels)
        if (c.key == key) return c.writer;
    return &Nothing;
}

void TimelineComponent::Initialize(const TablePtr& data) {
    timelines.clear();
    totalTime_ = 0.0f;
    if (!data) return;
    // A string under "swf" takes precedence, and the method returns without reading tracks.
    if (const Value* swf = data->Get("swf"); swf && swf->IsString()) {
        data->Remove("timeline");  // never read beside an animation record
        AssetsManager* assets = FindAssets(node);
        if (!assets || !node) return;
        // The callback holds a handle in place of this, so a record delivered after the component
        // is gone is ignored.
        engine::Handle<TimelineComponent> self(this);
        assets->Register<Hashtable>(node, *swf->TryGet<std::string>(), [self](const std::shared_ptr<Hashtable>& record) {
            if (TimelineComponent* c = self.get()) c->OnSwfRecord(record);
        });
        return;
    }
    if (const Value* tracks = data->Get("timeline")) {
        if (const TablePtr& table = tracks->AsTable())
            ReadTracks(*table);
        else if (!tracks->IsNull())
            engine::Log::Warning("Timeline of node " + std::to_string(node ? node->id : 0) + ": \"timeline\" is not a table");
        // The keys have been copied into timelines, and the table loses them here. Initializing
        // again from the same table therefore clears the tracks and finds none to read.
        data->Remove("timeline");
    }
}

// The table maps a node id to its channels, and each channel name to a list of keys in the order
// ease, time, value. Node 7 with "position.x" keys at times 0 and 2 yields one track and a total
// time of at least 2. Malformed parts are skipped and the rest is still read.
void TimelineComponent::ReadTracks(const Hashtable& tracks) {
    const int32_t nodeId = node ? node->id : 0;
    for (const auto& entry : tracks) {
        const int32_t* targetId = entry.key.TryGet<int32_t>();
        const TablePtr& channels = entry.value.AsTable();
        if (!targetId || !channels) continue;
        for (const auto& channel : *channels) {
            const std::string* key = channel.key.TryGet<std::string>();
            const ListPtr& keys = channel.value.AsList();
            if (!key || !keys) {
                if (key) engine::Log::Warning("Timeline of node " + std::to_string(nodeId) + ": track " + *key + " is not a list");
                continue;
            }
            Timeline track;
            track.targetId = *targetId;
            track.key = *key;
            track.updateCallback = GetUpdateCallback(*key);
            track.timeline.reserve(keys->Count());
            for (const Value& item : *keys) {
                const ListPtr& parts = item.AsList();
                if (!parts) {
                    engine::Log::Warning("Timeline of node " + std::to_string(nodeId) + ": a key of " + *key + " is not a list");
                    continue;
                }
                TimelineItem k;
                const std::string* ease = parts->Count() > 0 ? (*parts)[0].TryGet<std::string>() : nullptr;
                // The ease belongs to the stretch that starts at this key. A key with missing
                // parts falls back to linear, time 0 and value 0.
                k.easyCallback = ease ? GetEasyFunction(*ease) : &Tween::Ease::linear;
                k.time = parts->Count() > 1 ? KeyNumber((*parts)[1]) : 0.0f;
                k.value = parts->Count() > 2 ? KeyNumber((*parts)[2]) : 0.0f;
                totalTime_ = std::max(totalTime_, k.time);
                // Keys are kept in the order of the list, without sorting; the segment search in
                // EvaluateTrack relies on times that do not decrease.
                track.timeline.push_back(k);
            }
            // A track without a single valid key is dropped.
            if (!track.timeline.empty()) timelines.push_back(std::move(track));
        }
    }
}

// Flattens the record into one list of frames per timeline, so that SetFrame can pick a state by
// frame number without replaying earlier entries.
std::unique_ptr<TimelineComponent::SwfData> TimelineComponent::SwfData::Parse(const Hashtable& record) {
    auto swf = std::make_unique<SwfData>();
    swf->currentFrame = -1;
    swf->framesCount = HashtableExtensions::GetInt(record, "frames", 0);
    swf->frameRate = HashtableExtensions::GetFloat(record, "frameRate", 0.0f);
    // Both bounds start at the record's value and are widened by the drawn frames: a start of 10
    // with depths 3 and 12 ends as 3 to 12.
    swf->minDepth = swf->maxDepth = HashtableExtensions::GetInt(record, "maxDepth", 0);
    ListPtr characters = HashtableExtensions::GetList(record, "characters");
    if (!characters) return swf;

    std::map<int32_t, int> namesUsed;  // by character id: timelines named so far
    for (const Value& c : *characters) {
        const TablePtr& character = c.AsTable();
        if (!character) {
            engine::Log::Warning("Timeline animation: a character that is not a table skipped");
            continue;
        }
        const int32_t id = HashtableExtensions::GetInt(*character, "id", 0);
        Character ch;
        // Sizes, pivots and the translations below share the divisor 50, so a change to one must
        // be made to the others to keep them in proportion.
        ch.width = HashtableExtensions::GetFloat(*character, "width", 0.0f) / 50.0f;
        ch.height = HashtableExtensions::GetFloat(*character, "height", 0.0f) / 50.0f;
        ch.pivotX = HashtableExtensions::GetFloat(*character, "pivotX", 0.0f) / 50.0f;
        ch.pivotY = HashtableExtensions::GetFloat(*character, "pivotY", 0.0f) / 50.0f;
        swf->characters.push_back(ch);
        const int characterIndex = static_cast<int>(swf->characters.size()) - 1;

        ListPtr lines = HashtableExtensions::GetList(*character, "timelines");
        if (!lines) continue;
        for (const Value& l : *lines) {
            // Names count every timeline of the id, so a malformed one does not shift the others.
            int& used = namesUsed[id];
            // The first timeline of id 12 is named 12, the next ones 12_1 and 12_2, even when they
            // come from separate characters with the same id. BindSwfMeshes looks for child nodes
            // with these names.
            std::string name = std::to_string(id);
            if (used > 0) {
                name += '_';
                name += std::to_string(used);
            }
            ++used;
            const ListPtr& entries = l.AsList();
            if (!entries) {
                engine::Log::Warning("Timeline animation: timeline " + name + " is not a list");
                continue;
            }
            Timeline line;
            line.name = std::move(name);
            line.character = characterIndex;
            line.frames.reserve(entries->Count());
            // Entries hold just what changes, so the state carries over. If one entry sets
            // translateX to 100 and the next sets only depth, both frames stand at 2.
            Frame state;
            for (const Value& e : *entries) {
                const TablePtr& entry = e.AsTable();
                if (!entry) {
                    // An empty frame hides the mesh. It still takes its place in the list, because
                    // the position in the list is the frame number.
                    line.frames.emplace_back();
                    continue;
                }
                if (const Value* v = entry->Get("translateX")) state.translateX = EntryNumber(*v) / 50.0f;
                if (const Value* v = entry->Get("translateY")) state.translateY = EntryNumber(*v) / 50.0f;
                if (const Value* v = entry->Get("rotate0")) state.rotate0 = EntryNumber(*v);
                if (const Value* v = entry->Get("rotate1")) state.rotate1 = EntryNumber(*v);
                if (const Value* v = entry->Get("scaleX")) state.scaleX = EntryNumber(*v);
                if (const Value* v = entry->Get("scaleY")) state.scaleY = EntryNumber(*v);
                if (const Value* v = entry->Get("depth")) state.depth = EntryDepth(*v);
                if (const Value* v = entry->Get("colorMulti"))
                    if (const DataColor32* c32 = v->TryGet<DataColor32>()) state.color = {c32->r, c32->g, c32->b, c32->a};
                // Tested after the values are read, so what a clipping entry sets still carries
                // over to later frames, while its depth leaves the bounds alone.
                if (entry->Contains("clipDepth")) {
                    line.frames.emplace_back();  // a clipping layer is not drawn
                    continue;
                }
                line.frames.emplace_back(state);
                swf->minDepth = std::min(swf->minDepth, static_cast<int>(state.depth));
                swf->maxDepth = std::max(swf->maxDepth, static_cast<int>(state.depth));
            }
            swf->timelines.push_back(std::move(line));
        }
    }
    return swf;
}

void TimelineComponent::OnSwfRecord(const std::shared_ptr<Hashtable>& record) {
    if (!record) {
        swfData.reset();
        return;
    }
    swfData = SwfData::Parse(*record);
    framesCount_ = swfData->framesCount;
    frameRate_ = swfData->frameRate;
    // 48 frames at 24 per second last 2 seconds. A rate of 0 or less gives no duration rather than
    // a division by zero.
    totalTime_ = frameRate_ > 0.0f ? static_cast<float>(framesCount_) / frameRate_ : 0.0f;
    // The record can arrive when Reset has already run without it, so an active node is bound
    // here; otherwise the binding is left to Reset.
    if (node && node->entity() && node->entity()->activeInHierarchy()) BindSwfMeshes();
}

// Collects children by name. The first child with a name keeps it, and later ones with the same
// name are passed over.
void TimelineComponent::PopulateNodes(const Node& root, std::vector<std::pair<std::string, Node*>>& dictionary) {
    root.ChildrenEnumerator([&](BaseBehaviour* child) {
        auto* n = dynamic_cast<Node*>(child);
        if (!n || !n->data) return;
        std::string name = HashtableExtensions::GetString(*n->data, "name");
        for (const auto& [known, _] : dictionary)
            if (known == name) return;
        dictionary.emplace_back(std::move(name), n);
    });
}

void TimelineComponent::BindSwfMeshes() {
    if (!swfData || !node) return;
    std::vector<std::pair<std::string, Node*>> byName;
    PopulateNodes(*node, byName);
    for (SwfData::Timeline& line : swfData->timelines) {
        // The old binding is cleared first, so a line whose child no longer exists does not go on
        // driving the previous mesh.
        line.meshComponent = nullptr;
        for (const auto& [name, n] : byName)
            if (name == line.name) {
                if (n->meshComponent) line.meshComponent = n->meshComponent;
                break;
            }
    }
    // No real frame is -1, so the next SetFrame gets past its comparison and applies the frame to
    // the newly bound meshes.
    swfData->currentFrame = -1;
}

void TimelineComponent::Reset() {
    Project* project = node ? node->project : nullptr;
    const bool scene3d = node && node->scene && node->scene->type == Scene::Type::Scene3D;
    for (Timeline& track : timelines) {
        // An id that is not found leaves the target null, and the methods that use targets then
        // pass over this track.
        Node* target = project ? project->references.GetNode(track.targetId) : nullptr;
        // The 2D cameras keep their distance; only a 3D scene moves one in depth.
        if (target && track.key == "position.z" && target->cameraComponent && !scene3d) target = nullptr;
        track.target = target;
        track.currentIndex = 0;
    }
    BindSwfMeshes();
}

// Reads the target's transform, changes one property and writes it all back. Tracks on the same
// node therefore build on each other's results within one SetTime.
void TimelineComponent::EvaluateTrack(Timeline& track, float time) {
    Node* target = track.target.get();
    const std::vector<TimelineItem>& keys = track.timeline;
    if (!target || !track.updateCallback || keys.empty() || !target->entity()) return;

    const int last = static_cast<int>(keys.size()) - 1;
    // The segment found last time is tried first, which saves a search while time moves forward in
    // small steps. With keys at 0, 1 and 3, time 2 lies in segment 1.
    int k = std::clamp(track.currentIndex, 0, last);
    const bool inSegment = time >= keys[k].time && (k == last || time < keys[k + 1].time);
    if (!inSegment) {
        // After a jump back the search restarts from the first key, as the loop below can only
        // move forward.
        if (time < keys[k].time) k = 0;
        // Before the first key nothing is written, so the target keeps whatever state it has.
        if (time < keys[0].time) return;
        while (k < last && time >= keys[k + 1].time) ++k;
        track.currentIndex = k;
    }

    engine::Transform& transform = target->entity()->transform();
    track.position = transform.localPosition();
    // The engine's own angles, not the record's mirrored convention: a turn given to the transform
    // directly (by an action or another track) is read back and kept.
    track.rotation = transform.localEulerAngles();
    track.scale = transform.localScale();
    const float z = track.position.z;

    // From the last key on, its value is held; there is no next key to blend towards.
    float value = keys[k].value;
    if (k < last) {
        const TimelineItem& a = keys[k];
        const TimelineItem& b = keys[k + 1];
        const float span = b.time - a.time;
        const float fraction = span > 0.0f ? (time - a.time) / span : 1.0f;
        const float e = a.easyCallback ? a.easyCallback(fraction) : fraction;
        // Eases such as Back and Elastic can leave the range 0 to 1, and the clamp cuts that off.
        // Between values 10 and 20, an eased 1.1 gives 20, not 21, and the 0 from "None" keeps 10.
        value = a.value + (b.value - a.value) * std::clamp(e, 0.0f, 1.0f);
    }
    track.updateCallback(track, value);

    transform.SetLocalPosition(track.position);
    transform.SetLocalEulerAngles(track.rotation);
    transform.SetLocalScale(track.scale);
    // The render order is refreshed just for a change in depth, not for the other channels.
    if (track.position.z != z) target->UpdateRenderOrder();
}

void TimelineComponent::SetTime(float time) {
    currentTime = time;
    for (Timeline& track : timelines) EvaluateTrack(track, time);
    if (swfData && swfData->framesCount > 0) {
        // At 24 frames per second, time 0.5 gives frame 12.
        const float frame = std::floor(swfData->frameRate * time);
        const float lastFrame = static_cast<float>(swfData->framesCount - 1);
        // The comparison of frame with itself filters out NaN, and the clamp comes before the cast
        // because a float too large for an int has no defined result.
        SetFrame(static_cast<int>(frame == frame ? std::clamp(frame, 0.0f, lastFrame) : 0.0f));
    }
}

void TimelineComponent::SetFrame(int frame) {
    if (!swfData) return;
    frame = std::clamp(frame, 0, std::max(0, framesCount_ - 1));
    // Many time steps fall within one frame, and those end here. Code that needs a frame applied
    // again must set currentFrame to -1 first.
    if (frame == swfData->currentFrame) return;
    swfData->currentFrame = frame;
    for (SwfData::Timeline& line : swfData->timelines) {
        MeshComponent* mesh = line.meshComponent.get();
        if (!mesh) continue;
        // A timeline may have fewer entries than the animation has frames; its mesh is hidden from
        // there on.
        const bool shown = frame < static_cast<int>(line.frames.size()) && line.frames[static_cast<size_t>(frame)];
        mesh->SetVisible(shown);
        if (!shown) continue;
        const SwfData::Frame& f = *line.frames[static_cast<size_t>(frame)];
        // Shifted so that the lowest depth lands one above hieraryIndexParent. With a parent index
        // of 10 and minDepth 3, depth 3 gives 11 and depth 5 gives 13.
        const int32_t order = f.depth + mesh->hieraryIndexParent - swfData->minDepth + 1;
        // The position in the render order is updated only on a change, since depth often stays
        // the same from frame to frame.
        if (order != mesh->hierarchyIndexOverride) {
            mesh->hierarchyIndexOverride = order;
            if (RenderOrderManager* renderOrder = FindRenderOrder(node)) renderOrder->UpdatePosition(mesh);
        }
        // Stacking comes from the order computed above, so the local z is fixed at 0.
        if (mesh->entity()) mesh->entity()->transform().SetLocalPosition(Vector3(f.translateX, f.translateY, 0.0f));
        const SwfData::Character* ch = line.character >= 0 && line.character < static_cast<int>(swfData->characters.size())
                                           ? &swfData->characters[static_cast<size_t>(line.character)]
                                           : nullptr;
        mesh->SetSWFProperties(ch ? ch->pivotX : 0.0f, ch ? ch->pivotY : 0.0f, f.rotate0, f.rotate1, f.scaleX, f.scaleY,
                               f.color);
    }
}

// Puts back what the latest Play saved. The completion callback is its caller, so pausing or
// stopping leaves the targets where the animation put them.
void TimelineComponent::RestoreTargets() {
    for (Timeline& track : timelines) {
        Node* target = track.target.get();
        if (!target || !target->entity()) continue;
        engine::Transform& transform = target->entity()->transform();
        // Compared before the position is overwritten, as the old depth cannot be read afterwards.
        const bool zChanged = transform.localPosition().z != track.initialPosition.z;
        transform.SetLocalPosition(track.initialPosition);
        transform.SetLocalEulerAngles(track.initialRotation);
        transform.SetLocalScale(track.initialScale);
        target->SetOpacity(track.initialOpacity);
        if (zChanged) target->UpdateRenderOrder();
    }
}

void TimelineComponent::Play(float startTime, std::function<void()> onComplete) {
    currentTime = startTime;
    for (Timeline& track : timelines) {
        Node* target = track.target.get();
        if (!target || !target->entity()) continue;
        const engine::Transform& transform = target->entity()->transform();
        // Saved on each Play, and so on Resume too: after a pause, completion returns the targets
        // to where they stood when play resumed.
        track.initialPosition = transform.localPosition();
        track.initialRotation = transform.localEulerAngles();
        track.initialScale = transform.localScale();
        track.initialOpacity = target->Opacity();
    }
    if (tween) {
        // Moved into a local first, so the member is already empty when the stop callback runs,
        // and the tween stays alive until Stop returns.
        std::shared_ptr<Tween::TweenValue> running = std::move(tween);
        running->Stop();
    }
    // Written as a negation so that NaN also restarts from 0. With a total of 2, a start of 3
    // becomes 0, while a start of exactly 2 is kept.
    if (!(currentTime >= 0.0f && currentTime <= totalTime_)) currentTime = 0.0f;

    // The duration equals the distance still to cover, so the tween's value keeps pace with the
    // timeline: from 2 to a total of 5 it lasts 3.
    auto started = Tween::Value(totalTime_ - currentTime);
    // The callbacks compare against a plain pointer. Capturing the shared pointer in the tween's
    // own callbacks would make the tween own itself and never be freed.
    Tween::TweenValue* raw = started.get();
    started->From(currentTime)
        ->To(totalTime_)
        ->OnUpdate([this](float value) { SetTime(value); })
        ->Ease(Tween::EaseType::linear);
    // Cleared before the completion callback runs, so a callback that plays again keeps its tween.
    started->OnComplete([this, raw, onComplete = std::move(onComplete)] {
        if (tween.get() == raw) tween.reset();
        // Restored before the caller's callback, so a callback that plays again saves the original
        // state and not the end of the animation.
        RestoreTargets();
        if (onComplete) onComplete();
    });
    started->OnStop([this, raw] {
        // The comparison protects a newer tween from being cleared when an older one stops.
        if (tween.get() == raw) tween.reset();
    });
    started->Target(this);
    // Stored before Start, so that callbacks run from within Start already find it as the current
    // tween.
    tween = started;
    started->Start();
    // If the tween has already ended when Start returns, it is dropped here and not kept as a
    // running one.
    if (raw->stop && tween.get() == raw) tween.reset();
}

// Leaves currentTime, the targets and the current frame as they are, which lets Resume continue
// from the same time.
void TimelineComponent::Pause() {
    if (!tween) return;
    std::shared_ptr<Tween::TweenValue> running = std::move(tween);
    running->Stop();
}

void TimelineComponent::Resume(std::function<void()> onComplete) { Play(currentTime, std::move(onComplete)); }

void TimelineComponent::Stop() {
    Pause();
    // Rewinds the time and the frame animation. Keyed targets are not evaluated at 0, so they stay
    // as the last SetTime left them.
    currentTime = 0.0f;
    SetFrame(0);
}

void TimelineComponent::OnEnable() {
    // The first -1 makes SetTime apply frame 0 even if it was the last frame shown. The second
    // makes the next SetFrame apply again, even for the same frame.
    if (swfData) swfData->currentFrame = -1;
    SetTime(0.0f);
    if (swfData) swfData->currentFrame = -1;
}

void TimelineComponent::OnDisable() { Stop(); }

// Ends the tween as Pause does. Unlike Stop, it does not apply frame 0, so meshes are not changed
// during destruction.
void TimelineComponent::OnDestroy() {
    if (tween) {
        std::shared_ptr<Tween::TweenValue> running = std::move(tween);
        running->Stop();
    }
}

}  // namespace ViziVuzuza::Components
