#pragma once

// One-page books for the tests of single action kinds: the action under test leaves through its
// exit points into sinks that write what reached them into the trace.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector2.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace action_test {

using namespace component_test;
using ViziVuzuza::Actions::BaseAction;

constexpr int kPage = 100;
// Sinks are registered from this id on, in the order their names are given.
constexpr int kSinkBase = 900;

// The screen is 1280 x 720; the page camera at zoom 1 sees 14.5 units above and below the centre.
constexpr float kPixelsPerUnit = 720.0f / 29.0f;
// The screen pixel of a point of the page.
inline engine::Vector2 ScreenAt(float x, float y) { return {640 + x * kPixelsPerUnit, 360 + y * kPixelsPerUnit}; }

// Writes "<name>><entry>" for every entry point a relation calls on it; nothing else.
class Sink : public BaseAction {
public:
    Sink(Trace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}
    void InvokeMethod(std::string_view entry) override { trace_.Add(name_ + ">" + std::string(entry)); }

private:
    Trace& trace_;
    std::string name_;
};

// Relations from the base exit points into sinks named after them.
inline Value BaseExits() {
    return L({Relation(kSinkBase, "Start", "In"), Relation(kSinkBase + 1, "Complete", "In"),
              Relation(kSinkBase + 2, "Stop", "In")});
}
inline Value Ids(std::initializer_list<int> ids) {
    Value list = L({});
    for (int i : ids) list.AsList()->Add(Value(i));
    return list;
}
// A record of an action kind on one node ("object"), leaving into the base exit sinks; `more`
// adds or replaces keys.
inline Value ObjectActionRecord(const char* type, int id, int object, float time,
                                const std::vector<std::pair<Value, Value>>& more = {}) {
    Value r = T({{"type", type}, {"id", id}, {"object", object}, {"time", F(time)}, {"relations", BaseExits()}});
    for (const auto& [k, v] : more) r.AsTable()->Set(k, v);
    return r;
}
// A plain node record (no components) at a position, visible or not.
inline Value PlainNode(int id, DataVector3 position = {0, 0, 0}, bool visible = true) {
    Value n = NodeRec(id, T({}), position);
    n.AsTable()->Set("visible", visible);
    return n;
}

class ActionPageFixture : public ComponentFixture {
protected:
    // Opens a one-page book of these nodes and action records and, unless told otherwise, shows
    // the page; sinks named "Start", "Complete" and "Stop" unless others are given.
    Scene* OpenPage(std::initializer_list<Value> nodes, std::initializer_list<Value> actions,
                    std::initializer_list<const char*> sinks = {"Start", "Complete", "Stop"}, bool show = true) {
        Value nodeList = L({CameraNode(150)});
        for (const Value& n : nodes) nodeList.AsList()->Add(n);
        Value actionList = L(actions);
        if (!Open(Book({SceneRec(kPage, "scene2d", {{"nodes", nodeList}, {"actions", actionList}})}))) return nullptr;
        Scene* page = player->project->references.GetScene(kPage);
        int i = 0;
        for (const char* name : sinks) {
            auto sink = std::make_unique<Sink>(trace, name);
            sink->id = kSinkBase + i++;
            sink->scene = page;
            sink->project = page->project;
            player->project->references.SetAction(sink->id, sink.get());
            page->Adopt(std::move(sink));
        }
        if (show) {
            Show(page);
            Frame();
        }
        trace.Take();
        return page;
    }
    template <class T>
    T* Action(int id) {
        return dynamic_cast<T*>(player->project->references.GetAction(id));
    }
    void Seconds(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60.0f) Frame();
    }
    // Frames until the player's switch or popup change has run its course (at most 5 s).
    void Settle() {
        Frame();
        for (int i = 0; i < 300 && (player->loading || player->busy); ++i) Frame();
    }
};

}  // namespace action_test
