/*
 * Gives the core tests a behaviour that logs its callbacks as text and a fixture that resets the
 * shared engine around each test. Tests pass the fixture's log to their Recorders, call Step and
 * compare the list, whole or filtered by Only.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"

namespace testing_core {

// Records every lifecycle callback as "label:Callback" into a shared list.
class Recorder : public engine::Behaviour {
public:
    Recorder(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}

    // Optional hooks that let a test act from inside a callback.
    std::function<void()> onUpdate;
    std::function<void()> onAwake;
    std::function<void()> onEnable;
    std::function<void()> onStart;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void Start() override { Note("Start", onStart); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }

private:
    void Note(const char* what, const std::function<void()>& then = nullptr) {
        // Logged before the hook runs, so callbacks that the hook triggers come after this entry.
        log_->push_back(label_ + ":" + what);
        if (then) then();
    }
    // Borrowed; the list must outlive the behaviour. TearDown resets the engine while the
    // fixture's log still exists.
    std::vector<std::string>* log_;
    std::string label_;
};

// Every test starts from an empty world at frame 0.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Instance().Reset(); }
    void TearDown() override { engine::Engine::Instance().Reset(); }
    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) engine::Engine::Instance().Step(dt);
    }
    // Drops callbacks other than the ones named.
    std::vector<std::string> Only(std::initializer_list<const char*> kinds) const {
        std::vector<std::string> out;
        for (const auto& line : log) {
            // Cuts at the last colon, so "a:Update" gives "Update" and a label may itself contain
            // colons.
            std::string kind = line.substr(line.rfind(':') + 1);
            for (const char* k : kinds)
                if (kind == k) out.push_back(line);
        }
        return out;
    }
    std::vector<std::string> log;
};

}  // namespace testing_core
