#include "player/Player.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Project.h"
#include "player/Scene.h"

namespace ViziVuzuza {

void Player::Awake() {
    addons.clear();
    instance = this;
}

void Player::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Player::Initialize() {
    instance = this;
    player = this;
    currentScene = nullptr;
    currentPopup = nullptr;
    loaded = false;
}

std::optional<Player::Error> Player::OpenRecord(const TablePtr& record, const TablePtr& hostState) {
    if (project || !record) return Error::FailedToLoad;
    if (player != this) Initialize();

    TableError versionError;
    const int32_t version = HashtableExtensions::GetInt(*record, "converter_version", 0, versionError);
    const bool supported = !versionError && std::find(SUPPORTED_CONVERTER_VERSIONS.begin(),
                                                          SUPPORTED_CONVERTER_VERSIONS.end(),
                                                          version) != SUPPORTED_CONVERTER_VERSIONS.end();
    if (!supported) {
        engine::Log::Error("Unsupported converter version");
        return Error::UnsupportedVersion;
    }

    if (locale == "default") locale = HashtableExtensions::GetString(*record, "locale", "default");
    record->Set("locale", Value(locale));
    builtTime = HashtableExtensions::Get<DateTime>(*record, "built_at", DateTime());

    const std::string uuid = HashtableExtensions::GetString(*record, "uuid");
    if (!hostState || HashtableExtensions::GetString(*hostState, "uuid") != uuid) {
        state = std::make_shared<Hashtable>();
        state->Set("uuid", Value(uuid));
    } else {
        state = hostState;
    }
    activeScenes = HashtableExtensions::Get<IntArrayPtr>(*state, "pages", nullptr);

    project = CreateChild<Project>(record);
    if (project->pages.empty()) {
        Unload();
        return Error::InvalidProject;
    }
    data = record;
    return std::nullopt;
}

void Player::Unload(std::function<void()> onComplete) {
    if (busy) {
        Tween::Delay(1.0f, [this, onComplete] { Unload(onComplete); })->Target(this)->Start();
        return;
    }
    if (!project) {
        if (onComplete) onComplete();
        return;
    }
    busy = true;
    if (currentPopup) currentPopup->StopPlaying();
    if (currentScene) currentScene->StopPlaying();

    engine::Entity* tree = project->entity();
    tree->SetActive(false);
    engine::Object::Destroy(tree);
    project = nullptr;
    currentPopup = nullptr;
    currentScene = nullptr;
    loaded = false;
    projectId.clear();
    addons.clear();
    state = nullptr;
    busy = false;
    if (onComplete) onComplete();
}

Scene* Player::GetCurrentPopup() const { return project ? currentPopup : nullptr; }

int Player::GetCurrentPageIndex() const {
    if (!project || !currentScene) return -1;
    auto it = std::find(project->pages.begin(), project->pages.end(), currentScene);
    return it == project->pages.end() ? -1 : static_cast<int>(it - project->pages.begin());
}

Scene* Player::GetCurrentPage() const {
    const int index = GetCurrentPageIndex();
    return index < 0 ? nullptr : project->pages[static_cast<size_t>(index)];
}

bool Player::IsLastPage() const {
    if (!project) return false;
    return GetCurrentPageIndex() >= static_cast<int>(project->pages.size()) - 1;
}

bool Player::HasHudScene() const { return project && project->hudScene; }

void Player::SetCurrentScene(Scene* scene) {
    if (!project) return;
    currentScene = scene;
    const int page = GetCurrentPageIndex();
    if (page < 0 || !state) return;
    state->Set("current-page-index", Value(static_cast<int32_t>(page)));
    IntArrayPtr read = HashtableExtensions::Get<IntArrayPtr>(*state, "read-pages", nullptr);
    if (!read) {
        state->Set("read-pages", Value(std::make_shared<IntArray>(IntArray{scene->id})));
    } else if (std::find(read->begin(), read->end(), scene->id) == read->end()) {
        read->push_back(scene->id);
    }
}

void Player::ShowPopup(Scene* popupScene) {
    if (!project || loading || !popupScene || !popupScene->popup) return;
    loading = true;
    popupScene->PreparePlaying();
    popupScene->entity()->SetActive(true);
    popupScene->AwakeActions();
    if (currentScene) currentScene->SetPaused(true);
    popupScene->StartPlaying();
    currentPopup = popupScene;
    loading = false;
}

void Player::HidePopup(std::function<void()> onComplete, bool complete) {
    // The completion is accepted for the callers' sake and never called.
    (void)onComplete;
    (void)complete;
    if (!project || !currentPopup || loading) return;
    loading = true;
    Scene* closing = currentPopup;
    currentPopup = nullptr;
    closing->StopPlaying();
    closing->entity()->SetActive(false);
    if (currentScene) currentScene->SetPaused(false);
    loading = false;
}

const engine::Material* Player::PageTemplate(bool left) const {
    (void)left;
    // Only a 3D book carries page templates, and this player has none to offer yet.
    return nullptr;
}

}  // namespace ViziVuzuza
