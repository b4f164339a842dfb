#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "foundation/data/Value.h"
#include "foundation/tween/Tween.h"
#include "player/Node.h"
#include "player/Player.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/actions/BaseAction.h"
#include "player/components/BaseComponent.h"
#include "player/minigames/BasePopup.h"

namespace PlayerTest {

// Records as a book carries them, written inline: T({{"id", 1}, {"name", "a"}}), L({T(...), ...}).
inline Value T(std::initializer_list<std::pair<Value, Value>> entries) {
    auto table = std::make_shared<Hashtable>();
    for (const auto& [k, v] : entries) table->Set(k, v);
    return Value(table);
}
inline Value L(std::initializer_list<Value> items) { return Value(std::make_shared<ArrayList>(items)); }
inline Value V3(float x, float y, float z) { return Value(DataVector3{x, y, z}); }
inline Value F(float f) { return Value(f); }

// A book of the given scenes; the records may be changed before Open.
inline TablePtr Book(std::initializer_list<Value> scenes) {
    return T({{"uuid", "book-1"}, {"scenes", L(scenes)}}).AsTable();
}
inline Value SceneRec(int id, const char* type, std::initializer_list<std::pair<Value, Value>> more = {}) {
    Value s = T({{"id", id}, {"type", type}});
    for (const auto& [k, v] : more) s.AsTable()->Set(k, v);
    return s;
}
inline Value Relation(int target, const char* out, const char* in) {
    return T({{"action", target}, {"out", out}, {"in", in}});
}

// What happened, in order: "A:Start, B:reset".
class Trace {
public:
    void Add(std::string event) { events_.push_back(std::move(event)); }
    std::string Take() {
        std::string out;
        for (const std::string& e : events_) out += (out.empty() ? "" : ", ") + e;
        events_.clear();
        return out;
    }
    size_t Size() const { return events_.size(); }

private:
    std::vector<std::string> events_;
};

// An action that writes every operation the frame calls on it into a trace, then does what the
// base does.
class TraceAction : public ViziVuzuza::Actions::BaseAction {
public:
    explicit TraceAction(Trace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}
    void InvokeMethod(std::string_view entry) override {
        trace_.Add(name_ + ">" + std::string(entry));
        if (onEntry) onEntry(entry);
        BaseAction::InvokeMethod(entry);
    }
    void Awake() override { trace_.Add(name_ + ":Awake"); BaseAction::Awake(); }
    void AutoStart() override { trace_.Add(name_ + ":AutoStart"); BaseAction::AutoStart(); }
    void ResetAction() override { trace_.Add(name_ + ":ResetAction"); BaseAction::ResetAction(); }
    void Start() override { trace_.Add(name_ + ":Start"); BaseAction::Start(); }
    void StopPlaying() override { trace_.Add(name_ + ":StopPlaying"); }
    void Pause() override { trace_.Add(name_ + ":Pause"); BaseAction::Pause(); }
    void Unpause() override { trace_.Add(name_ + ":Unpause"); BaseAction::Unpause(); }
    void Update() override { trace_.Add(name_ + ":Update"); }

    std::function<void(std::string_view)> onEntry;
    // The step a sequence or random action would start directly.
    void Step(BaseAction* target, const char* entry) { InvokeStep(target, std::string(entry)); }

private:
    Trace& trace_;
    std::string name_;
};

// A component that reports its reset.
class TraceComponent : public ViziVuzuza::Components::BaseComponent {
public:
    Trace* trace = nullptr;
    std::string name;
    void Reset() override { trace->Add(name + ":reset"); }
};

// A popup game that reports every call of the scene.
class TracePopup : public ViziVuzuza::Popups::BasePopup {
public:
    Trace* trace = nullptr;
    void Reset() override { trace->Add("popup:Reset"); }
    void PreparePlaying() override { trace->Add("popup:PreparePlaying"); }
    void StartPlaying() override { trace->Add("popup:StartPlaying"); }
    void StopPlaying() override { trace->Add("popup:StopPlaying"); }
    void UpdateRenderOrder(int order) override { trace->Add("popup:UpdateRenderOrder " + std::to_string(order)); }
};

// Every test starts from an empty world with one initialised player.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Instance().Reset();
        Tween::Clear();
        // The player keeps each book's settings store in the data folder: a fresh one for every
        // world (tests that start over call SetUp again).
        RemoveSettingsFolder();
        std::string folder = (std::filesystem::temp_directory_path() / "pb-player-XXXXXX").string();
        if (::mkdtemp(folder.data())) {
            settingsFolder = folder;
            engine::Paths::SetPersistentDataPath(settingsFolder);
        }
        playerEntity = engine::Entity::Create("Player");
        player = playerEntity->AddBehaviour<ViziVuzuza::Player>();
        player->Initialize();
    }
    void TearDown() override {
        engine::Engine::Instance().Reset();
        Tween::Clear();
        RemoveSettingsFolder();
    }
    void RemoveSettingsFolder() {
        if (settingsFolder.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(settingsFolder, ignored);
        settingsFolder.clear();
        engine::Paths::Reset();
    }

    // Builds the tree; fails the test when the record is refused.
    ViziVuzuza::Project* Open(const TablePtr& book) {
        auto error = player->OpenRecord(book);
        EXPECT_FALSE(error.has_value()) << "record refused: " << static_cast<int>(error.value_or(ViziVuzuza::Player::Error::FailedToLoad));
        return player->project;
    }

    // A traced action of the scene, at its top level, registered under id and with the record's
    // common keys read.
    TraceAction* AddAction(ViziVuzuza::Scene* scene, int id, const std::string& name, Value record = T({})) {
        auto action = std::make_unique<TraceAction>(trace, name);
        TraceAction* raw = action.get();
        raw->id = id;
        raw->player = player;
        raw->context = player->context;
        raw->project = scene->project;
        raw->scene = scene;
        raw->Initialize(*record.AsTable());
        scene->Adopt(std::move(action));
        scene->actions.push_back(raw);
        scene->project->references.SetAction(id, raw);
        return raw;
    }

    // Steps 60 Hz frames until pred holds, at most maxFrames; whether it came to hold.
    static bool FramesUntil(const std::function<bool()>& pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !pred(); ++i) engine::Engine::Instance().Step(1.0f / 60.0f);
        return pred();
    }

    engine::LogCapture log;
    engine::Entity* playerEntity = nullptr;
    ViziVuzuza::Player* player = nullptr;
    Trace trace;
    std::string settingsFolder;
};

}  // namespace PlayerTest
