#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "foundation/tween/Tween.h"

// A record of callbacks in the order they ran, read back as "v=0, start, v=0.25, update".
class Trace {
public:
    void Add(const std::string& event) { events_.push_back(event); }
    void Value(const std::string& prefix, float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%sv=%g", prefix.c_str(), static_cast<double>(v));
        events_.push_back(text);
    }
    // The events since the last Take, joined.
    std::string Take() {
        std::string out;
        for (const std::string& e : events_) out += (out.empty() ? "" : ", ") + e;
        events_.clear();
        return out;
    }

private:
    std::vector<std::string> events_;
};

// Hooks every parameterless callback of a tween to the trace, named "start", "update", ... and
// prefixed with `name` + ":" when a name is given.
template <class T>
std::shared_ptr<T> Watch(const std::shared_ptr<T>& tween, Trace& trace, const std::string& name = "") {
    std::string p = name.empty() ? "" : name + ":";
    tween->OnStart([&trace, p] { trace.Add(p + "start"); });
    tween->OnUpdate([&trace, p] { trace.Add(p + "update"); });
    tween->OnComplete([&trace, p] { trace.Add(p + "complete"); });
    tween->OnFinal([&trace, p] { trace.Add(p + "final"); });
    tween->OnStop([&trace, p] { trace.Add(p + "stop"); });
    tween->OnRepeat([&trace, p] { trace.Add(p + "repeat"); });
    tween->OnReverse([&trace, p] { trace.Add(p + "reverse"); });
    return tween;
}

// A value tween whose callbacks, reported value included, all go to the trace.
inline std::shared_ptr<Tween::TweenValue> WatchedValue(float time, float delay, Trace& trace,
                                                       const std::string& name = "") {
    auto tween = Tween::Value(time, delay);
    std::string p = name.empty() ? "" : name + ":";
    tween->OnUpdate([&trace, p](float v) { trace.Value(p, v); });
    return Watch(tween, trace, name);
}

// Every test starts from an empty world and an empty registry, and steps the tweens by hand.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Instance().Reset(); }
    void TearDown() override { engine::Engine::Instance().Reset(); }

    // One frame step of every tween with the same scaled and unscaled time.
    static void Frame(float dt = 0.25f) { Tween::Step(dt, dt); }
    static void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    Trace trace;
};
