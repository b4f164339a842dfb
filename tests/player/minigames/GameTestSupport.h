#pragma once

// Popup games opened from a book page through the player, with pictures and sounds in memory,
// stepped frame by frame, and touched through the screen like a child would.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerInputModule.h"
#include "engine/ui/RectTransform.h"
#include "player/AudioManager.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace game_test {

using namespace component_test;

// A popup scene of the given game over page 100, with its own camera.
inline Value PopupScene(int id, const char* kind, std::initializer_list<std::pair<Value, Value>> keys,
                        std::initializer_list<Value> nodes = {}) {
    Value list = L({CameraNode(id + 50)});
    for (const Value& n : nodes) list.AsList()->Add(n);
    Value scene = SceneRec(id, "popup", {{"popup", kind}, {"nodes", list}});
    for (const auto& [k, v] : keys) scene.AsTable()->Set(k, v);
    return scene;
}

class GameFixture : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        engine::PointerInputModule::CreateEventSystem();
        engine::Random::InitState(22);
        audio = playerEntity->GetBehaviour<ViziVuzuza::AudioManager>();
    }
    void Fresh() {
        ComponentFixture::Fresh();
        engine::PointerInputModule::CreateEventSystem();
        engine::Random::InitState(22);
        audio = playerEntity->GetBehaviour<ViziVuzuza::AudioManager>();
        log.Clear();
    }

    // Opens the book of page 100 and the popup scene and shows the page; the popup scene, not
    // shown yet, or null when the book is refused.
    Scene* OpenBook(Value popupScene) {
        Project* project = Open(Book({SceneRec(100, "scene2d", {{"nodes", L({CameraNode(150)})}}), popupScene}));
        if (!project) return nullptr;
        Show(project->scenes[0]);
        return project->scenes[1];
    }
    // The same, and the popup opened over the page.
    // The book with the popup, shown once its opening (the slide up over the page) is over.
    Scene* OpenPopup(Value popupScene) {
        Scene* popup = OpenBook(std::move(popupScene));
        if (popup) player->ShowPopup(popup);
        Settle();
        return popup;
    }
    // Frames until the player's popup change or switch has run its course (at most 5 s).
    void Settle() {
        Frame();
        for (int i = 0; i < 300 && (player->loading || player->busy); ++i) Frame();
    }
    void Seconds(float seconds, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < seconds; t += dt) Frame(dt);
    }
    // A sound of the given length under the key.
    std::shared_ptr<engine::AudioClip> PutSound(const std::string& key, float seconds) {
        auto clip = engine::AudioClip::Create(key, static_cast<int>(seconds * 8000), 1, 8000, false);
        stub->PutAsset(key, ViziVuzuza::AssetsManager::Type::Audio, clip);
        return clip;
    }
    // Where the centre of a board element lies on the screen, through the popup's camera.
    engine::Vector2 ScreenOf(const engine::RectTransform& rect, Scene& popup) {
        engine::Vector3 corners[4];
        rect.GetWorldCorners(corners);
        const engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        const engine::Vector3 screen = popup.sceneCamera->renderCamera->WorldToScreenPoint(centre);
        return {screen.x, screen.y};
    }
    // A finger down and up at the point, a frame each.
    void Tap(engine::Vector2 at) {
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, at);
        Frame();
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, at);
        Frame();
    }
    // The popup's game reports completion to traced action 90 through an active custom-complete
    // hook (id 91), so a test sees the completion without the popup closing.
    static Value CompletionHook() {
        return L({T({{"type", "CustomComplete"}, {"id", 91}, {"autostart", true}, {"relations", L({Relation(90, "Complete", "In")})}})});
    }
    // Counts what reaches traced action 90 of the popup scene.
    void CountCompletions(Scene* popup) {
        TraceAction* report = AddAction(popup, 90, "report");
        report->onEntry = [this](std::string_view) { ++completions; };
    }

    ViziVuzuza::AudioManager* audio = nullptr;
    int completions = 0;
};

}  // namespace game_test
