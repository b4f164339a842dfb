/*
 * Opens a book from its package, moves the reader between its pages and popups, and takes
 * everything down again. Opening is a chain of callbacks: the record arrives, the scene tree is
 * built from it, the book's and overlay's assets are loaded, and then the first page is switched
 * to. Page changes go through RunSwitch to the scene switch, with currentScene replaced in the
 * middle step. Two flags order the work: busy covers opening, closing and a language reload, while
 * loading covers a running page or popup transition. Callbacks handed to loads and switches hold
 * an engine::Handle, so one that arrives after its player has gone does nothing. The state table
 * keeps the page index and the read pages, and is handed back to Load when a language change
 * reopens the book.
 */
#include "player/Player.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/AudioManager.h"
#include "player/BaseAddon.h"
#include "player/Node.h"
#include "player/actions/PopupAction.h"
#include "player/actions/SceneAction.h"
#include "player/AugmentedReality.h"
#include "player/PlayerStoreBinding.h"
#include "player/PopupCanvas.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/ScreenOrientationManager.h"
#include "player/actions/BaseAction.h"
#include "player/actions/ChangeLocaleAction.h"
#include "player/actions/MessageReceiverAction.h"
#include "player/assets/AssetsManager.h"
#include "player/hud/HUD.h"
#include "player/hud/Hint.h"
#include "player/hud/PopupButtons.h"
#include "player/components/BaseComponent.h"
#include "player/components/ButtonComponent.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/PhysicsRaycaster2D.h"
#include "player/effects/ScreenFadeEffect.h"
#include "engine/audio/AudioSource.h"
#include "player/effects/ScreenFlip.h"
#include "player/flipbook/Book.h"
#include "player/flipbook/BookTemplate.h"
#include "player/flipbook/CameraControl.h"
#include "player/minigames/BasePopup.h"
#include "player/render/MaterialPool.h"
#include "player/render/RenderOrderManager.h"

namespace ViziVuzuza {

// Prepares what exists independently of a book: the quality settings, the orientation manager, the
// scene switch and the audio mixer. Parts already assigned are kept; only missing ones are looked
// up or created on the player's entity.
void Player::Awake() {
    addons.clear();
    instance = this;
    qualityManager = std::make_unique<QualityManager>();
    bookContext.softParticles = qualityManager->softParticlesEnabled;
    if (!screenOrientationManager) screenOrientationManager = entity()->GetOrAddBehaviour<ScreenOrientationManager>();
    if (!sceneSwitch) sceneSwitch = entity()->GetOrAddBehaviour<SceneSwitch>();
    sceneSwitch->player = this;
    // The two group volumes are exposed under the names that SceneSwitch defines, so the mixer and
    // the switch must go on sharing those constants. A mixer assigned beforehand is taken as it
    // is, without groups or parameters being added here.
    if (!audioMixer) {
        audioMixer = engine::AudioMixer::Create("Player");
        sceneAudioGroup = audioMixer->AddGroup("Scene");
        popupAudioGroup = audioMixer->AddGroup("Popup");
        audioMixer->ExposeParameter(SceneSwitch::SceneVolume, sceneAudioGroup);
        audioMixer->ExposeParameter(SceneSwitch::PopupVolume, popupAudioGroup);
    }
}

void Player::OnDestroy() {
    // Another player may have become the instance since this one woke, so the pointer is cleared
    // only when it still refers to this object.
    if (instance == this) instance = nullptr;
    // The bridge holds a plain pointer back to the player, which would dangle if the bridge
    // outlived it.
    if (augmentedReality) augmentedReality->player = nullptr;
    SettingsBehaviour::OnDestroy();
}

// Connects the player to its services before a book is built. It resets the scene pointers and the
// loaded flag but leaves project alone, so it must run while no book is open; Load and OpenRecord
// both check that first.
void Player::Initialize() {
    instance = this;
    player = this;
    context = &bookContext;
    bookContext.controller = this;
    currentScene = nullptr;
    currentPopup = nullptr;
    loaded = false;
    // The binding already assigned comes first, then the global instance, and a new one is added
    // only when neither exists. A binding that already has a player keeps it.
    if (!playerStoreBinding) playerStoreBinding = PlayerStoreBinding::instance;
    if (!playerStoreBinding) playerStoreBinding = entity()->AddBehaviour<PlayerStoreBinding>();
    if (!playerStoreBinding->player) playerStoreBinding->player = this;
    if (!audioManager) audioManager = entity()->GetOrAddBehaviour<AudioManager>();
    // The volumes are read from the binding at each call, sound effects first and music second, so
    // later changes on the binding are seen. An empty result means there is no binding to ask.
    // Both hooks are set before the audio manager is initialized.
    audioManager->hooks.hostVolumes = [this]() -> std::optional<std::pair<float, float>> {
        PlayerStoreBinding* binding = playerStoreBinding ? playerStoreBinding : PlayerStoreBinding::instance;
        if (!binding) return std::nullopt;
        return std::make_pair(binding->soundFxVolume, binding->musicVolume);
    };
    audioManager->hooks.settings = [this] { return settings.get(); };
    audioManager->Initialize();
    if (!assetsManager) assetsManager = entity()->GetBehaviour<AssetsManager>();
    if (!assetsManager) assetsManager = entity()->AddBehaviour<AssetsManager>();
    ConnectAssetsManager();
    // These hooks look up the overlay and the popup canvas when they are called, not now. They can
    // therefore be installed before CreateOverlays runs, and they do nothing while the object they
    // need is absent.
    bookContext.resetPopupButtons = [this] {
        if (PopupButtons* buttons = hud ? hud->popupButtons.get() : nullptr) buttons->ResetAll();
    };
    bookContext.bindPopupCanvas = [this](engine::Camera* camera) {
        if (popupCanvas) popupCanvas->Bind(camera);
    };
    bookContext.setPopupFade = [this](float alpha) {
        if (popupCanvas) popupCanvas->SetFade(alpha);
    };
    HUD::CreateOverlays(*this);
    // The data member is replaced only once BuildProject has a usable tree, so at this point it
    // does not yet belong to the book being opened. BuildProject opens the settings again with the
    // new record.
    OpenSettings(data);
}

// Gives the assets manager the answers it needs from the book: which scope a subscriber belongs
// to, which addons a scene names, and how to remove sounds and addons. The lambdas read project
// and addons when called, so they can be connected before a book exists.
void Player::ConnectAssetsManager() {
    AssetsManager::Hooks& hooks = assetsManager->hooks;
    // Maps a subscriber to the id of its scene, with -1 for no scope. A component on a node of
    // scene 7 yields 7, while a Project yields its own id, the same one OnRecord passes to
    // LoadScope. Scenes and projects must be tested before the general BaseBehaviour case, which
    // would answer with the scene they refer to instead of their own id.
    hooks.scopeOf = [](const engine::Object* subscriber) -> int32_t {
        if (auto* component = dynamic_cast<const Components::BaseComponent*>(subscriber)) {
            if (component->node) return component->node->scene ? component->node->scene->id : -1;
            // A scene's own components sit on the scene's entity.
            const Scene* owner = component->entity() ? component->entity()->GetBehaviour<Scene>() : nullptr;
            return owner ? owner->id : -1;
        }
        if (dynamic_cast<const Scene*>(subscriber) || dynamic_cast<const Project*>(subscriber))
            return static_cast<const BaseBehaviour*>(subscriber)->id;
        if (auto* behaviour = dynamic_cast<const BaseBehaviour*>(subscriber))
            return behaviour->scene ? behaviour->scene->id : -1;
        return -1;
    };
    // Reads the names from the "addons" list of the scene's record. An unknown scene or a missing
    // list gives an empty result, and entries that are not strings are skipped.
    hooks.addonsOf = [this](int32_t sceneId) {
        std::vector<std::string> names;
        Scene* scene = project ? project->SceneById(sceneId) : nullptr;
        if (!scene || !scene->data) return names;
        if (ListPtr list = HashtableExtensions::GetList(*scene->data, "addons"))
            for (const Value& name : *list)
                if (const std::string* text = name.TryGet<std::string>()) names.push_back(*text);
        return names;
    };
    hooks.removeOneShotSounds = [this] {
        if (audioManager) audioManager->RemoveAll();
    };
    hooks.destroyAddonBehaviours = [this] {
        // The list is copied and emptied first, so the loop does not depend on addons staying
        // unchanged while the entities are being destroyed.
        const std::vector<BaseAddon*> enabled = addons;
        addons.clear();
        for (BaseAddon* addon : enabled)
            if (addon) engine::Object::Destroy(addon->entity());
    };
}

// Starts opening a book and returns before it is shown; the outcome arrives through onComplete or
// onFail. A call made while a book is open or opening is refused through onFail and leaves that
// book as it was, apart from lastError.
void Player::Load(const std::string& id, const std::string& packagePath, Completion onComplete, Failure onFail,
                  const TablePtr& hostState) {
    if (project || busy) {
        lastError = "a book is open or opening already; close it first";
        if (onFail) onFail(Error::FailedToLoad);
        return;
    }
    projectId = id;
    path = packagePath;
    busy = true;
    lastError.clear();
    if (hud) hud->SetLoading(true);
    // Whatever happens on the way, the host hears once: either completion or failure.
    auto reported = std::make_shared<bool>(false);
    // Both wrappers share one flag. std::exchange sets it and returns the old value, so the first
    // call sees false and reports, and a later call to either wrapper sees true and returns.
    Completion complete = [reported, onComplete = std::move(onComplete)] {
        if (std::exchange(*reported, true)) return;
        if (onComplete) onComplete();
    };
    Failure fail = [reported, onFail = std::move(onFail)](Error e) {
        if (std::exchange(*reported, true)) return;
        if (onFail) onFail(e);
    };
    // Load adds the render order manager and the material pool when they are missing. BuildProject
    // only looks for existing ones, so a book opened through OpenRecord may have neither.
    if (!renderOrderManager) renderOrderManager = entity()->GetBehaviour<RenderOrderManager>();
    if (!renderOrderManager) renderOrderManager = entity()->AddBehaviour<RenderOrderManager>();
    if (!materialPool) materialPool = entity()->GetBehaviour<MaterialPool>();
    if (!materialPool) materialPool = entity()->AddBehaviour<MaterialPool>();
    Initialize();
    // This has to follow Initialize, which finds or creates the assets manager being handed over.
    materialPool->assetsManager = assetsManager;
    engine::Handle<Player> self(this);
    assetsManager->Initialize(
        packagePath,
        [self, hostState, complete, fail](const TablePtr& record) {
            if (Player* p = self.get()) p->OnRecord(record, hostState, complete, fail);
        },
        [self, fail](const std::string& reason) {
            if (Player* p = self.get()) p->FailLoad(Error::FailedToLoad, reason, fail);
        });
}

// Ends a failed opening: records the reason, removes whatever was built and reports last. By the
// time onFail runs, busy is clear and the trees are gone, so the callback can start another Load.
void Player::FailLoad(Error error, const std::string& reason, const Failure& onFail) {
    // OnRecord passes lastError itself as the reason, which makes this a self-assignment that
    // leaves the text as it was.
    lastError = reason;
    if (hud) hud->SetLoading(false);
    engine::Log::Error("Cannot open the book at " + path + ": " + reason);
    // Whatever was built goes again; the player is closed after this.
    busy = false;
    loading = false;
    // The search covers the player's children instead of testing project, which is still null when
    // building threw half way. The empty completion keeps TearDown from reporting anything; the
    // caller hears of it through onFail below.
    if (!BookTrees().empty()) TearDown(nullptr);
    if (onFail) onFail(error);
}

// Runs one opening step and turns an exception into FailLoad. The step text completes a sentence
// such as "out of memory while building the book from its record". std::bad_alloc derives from
// std::exception, so its handler has to come first to keep its own message. Guarded returns
// normally after a failure, and a caller that must stop then has to notice it by its own means.
template <class F>
void Player::Guarded(const char* step, const Failure& onFail, F&& run) {
    // A failure inside the opening (memory running out on a huge book included) must end the load
    // with its reason, not vanish into the frame loop's guard and leave the player busy.
    try {
        run();
    } catch (const std::bad_alloc&) {
        FailLoad(Error::FailedToLoad, std::string("out of memory while ") + step, onFail);
    } catch (const std::exception& e) {
        FailLoad(Error::FailedToLoad, std::string("failure while ") + step + ": " + e.what(), onFail);
    }
}

void Player::OnRecord(TablePtr record, const TablePtr& hostState, Completion onComplete, Failure onFail) {
    std::optional<Error> error;
    // Starts as true and is cleared by the last statement of the guarded step, so it stays true
    // exactly when BuildProject threw. In that case FailLoad has already run, and the error below
    // must not be reported a second time.
    bool thrown = true;
    Guarded("building the book from its record", onFail, [&] {
        error = BuildProject(record, hostState);
        thrown = false;
    });
    if (thrown) return;
    if (error) {
        FailLoad(*error, lastError, onFail);
        return;
    }
    engine::Handle<Player> self(this);
    // The book's own scope is loaded first, then the overlay scene, and then the first page is
    // shown. The callbacks may run long after this method has returned, outside its guard, so each
    // later step is wrapped in Guarded again. A book that has gone in the meantime ends the chain.
    assetsManager->LoadScope(project->id, [self, hostState, onComplete, onFail] {
        Player* p = self.get();
        if (!p || !p->project) return;
        p->Guarded("loading the book's assets", onFail, [&] {
            // The optional stays empty for a book without an overlay scene. LoadScene is called
            // either way, because its callback is what leads on to ShowFirstPage.
            std::optional<int32_t> hud;
            if (p->project->hudScene) hud = p->project->hudScene->id;
            p->assetsManager->LoadScene(hud, [self, hostState, onComplete, onFail] {
                Player* q = self.get();
                if (!q || !q->project) return;
                q->Guarded("showing the first page", onFail, [&] { q->ShowFirstPage(hostState, onComplete); });
            });
        });
    });
}

// Starts the overlay scene, chooses the opening page and switches to it. A page name from the host
// comes first, then the stored index, then the main menu, and finally the first page.
void Player::ShowFirstPage(const TablePtr& hostState, Completion onComplete) {
    if (hud) hud->SetLoading(false);
    // Inside this block hud is the book's overlay scene and hides the member of the same name,
    // which is the player's own overlay.
    if (Scene* hud = project->hudScene) {
        hud->PreparePlaying();
        hud->entity()->SetActive(true);
        // The overlay's camera comes on with the first page that is not the main menu.
        if (hud->sceneCamera && hud->sceneCamera->renderCamera) hud->sceneCamera->renderCamera->SetEnabled(false);
        hud->StartPlaying();
    }

    // An index that cannot be read counts as no stored page, the same as a missing one.
    TableError indexError;
    int pageIndex = HashtableExtensions::GetInt(*state, "current-page-index", -1, indexError);
    if (indexError) pageIndex = -1;
    // A name given by the host replaces the stored index even when it matches no page.
    // FindPageIndex then returns -1 and the book opens at its start.
    if (hostState) {
        const std::string name = HashtableExtensions::GetString(*hostState, "current-page-name");
        if (!name.empty()) pageIndex = FindPageIndex(name);
    }
    // The stored page set is applied only when there is a page to return to. With the set {3, 5},
    // scenes 3 and 5 are enabled and the others switched off, and UpdatePages then brings the page
    // list in line.
    if (pageIndex >= 0 && activeScenes) {
        for (Scene* s : project->scenes)
            s->isEnabled = std::find(activeScenes->begin(), activeScenes->end(), s->id) != activeScenes->end();
        project->UpdatePages();
        if (project->pages.empty()) {
            // A stored page set that names none of this book's scenes would leave nothing to open.
            engine::Log::Warning("The stored page set names no scene of the book; every scene stays a page");
            for (Scene* s : project->scenes) s->isEnabled = true;
            project->UpdatePages();
        }
    }
    // A stored index past the page list (a book that lost pages since) would open nothing and
    // never complete the load: it counts as no stored page.
    if (pageIndex >= static_cast<int>(project->pages.size())) {
        engine::Log::Warning("Stored page " + std::to_string(pageIndex) + " is not in the book; opening its start");
        pageIndex = -1;
    }

    // The flags are settled before the switch below, because SwitchToScene does nothing unless the
    // player is idle.
    loaded = true;
    lastError.clear();  // a refused second Load meanwhile says nothing about this one
    busy = false;
    // Taking the front needs a non-empty page list. BuildProject refuses a book without pages, and
    // the fallback above enables every scene again when the stored set leaves none.
    Scene* first = pageIndex >= 0                 ? project->pages[static_cast<size_t>(pageIndex)]
                   : project->mainMenuScene       ? project->mainMenuScene
                                                  : project->pages.front();
    // No page is switched to in this branch, so currentScene stays null and the completion is
    // called directly instead of at the end of a switch.
    if (project->IsAugmentedReality && !arDefaultPainting) {
        // Printed pages: the bridge opens a page when the tracker sees it.
        if (!augmentedReality) {
            augmentedReality = AugmentedReality::Create(this);
            augmentedReality->LoadProjectMarkers();
            // Records that this load switched the bridge on, which tells Unload to switch it off
            // again. A bridge that was already active sets the flag to false and is left running
            // when the book closes.
            disableAugmentedReality = true;
        } else if (!augmentedReality->IsActive()) {
            augmentedReality->SetIsActive(true);
            augmentedReality->SetIsPaused(false);
            augmentedReality->LoadProjectMarkers();
            disableAugmentedReality = true;
        } else {
            disableAugmentedReality = false;
        }
        engine::Log::Info("Book \"" + HashtableExtensions::GetString(*data, "name") + "\" (" + projectId +
                          ") opened; its pages open as their printed pages are seen");
        if (onComplete) onComplete();
        CallLocalizeEvent();
        return;
    }
    engine::Log::Info("Book \"" + HashtableExtensions::GetString(*data, "name") + "\" (" + projectId +
                      ") opened at " + first->entity()->name);
    SwitchToScene(first, std::move(onComplete), false);
    CallLocalizeEvent();
}

// Builds the scene tree from a record in one synchronous call, without loading assets or showing a
// page. It returns nothing on success and the error otherwise. The loaded flag is not set, so
// CallMethod returns false for a book opened this way.
std::optional<Player::Error> Player::OpenRecord(const TablePtr& record, const TablePtr& hostState) {
    if (project || !record) return Error::FailedToLoad;
    // Initialize sets player to this, so a different value means it has not run on this object
    // yet.
    if (player != this) Initialize();
    std::optional<Error> error = BuildProject(record, hostState);
    if (error) Unload();
    return error;
}

// Checks the record, prepares locale, settings and state, and then creates the tree and its
// texture subscriptions. An empty result means success. An error may leave a tree behind, which
// the caller has to remove.
std::optional<Player::Error> Player::BuildProject(const TablePtr& record, const TablePtr& hostState) {
    if (project || !record) return Error::FailedToLoad;

    TableError versionError;
    const int32_t version = HashtableExtensions::GetInt(*record, "converter_version", 0, versionError);
    const bool supported = !versionError && std::find(SUPPORTED_CONVERTER_VERSIONS.begin(),
                                                          SUPPORTED_CONVERTER_VERSIONS.end(),
                                                          version) != SUPPORTED_CONVERTER_VERSIONS.end();
    if (!supported) {
        engine::Log::Error("Unsupported converter version");
        const Value* given = record->Get("converter_version");
        // A version stored as text is quoted, so the message shows "3" with quotes for a string
        // and a bare 3 for a number. The supported range is printed from the first and last
        // entries, which relies on the list being in ascending order.
        lastError = "converter version " + (given && given->IsString() ? "\"" + given->AsString() + "\"" : std::to_string(version)) +
                    "; this player reads " + std::to_string(SUPPORTED_CONVERTER_VERSIONS.front()) + " to " +
                    std::to_string(SUPPORTED_CONVERTER_VERSIONS.back());
        return Error::UnsupportedVersion;
    }

    // The record's locale is taken only while the player's is still "default". A locale chosen
    // earlier, for example by LanguageReload, wins and is written into the record before the tree
    // is built from it.
    if (locale == "default") locale = HashtableExtensions::GetString(*record, "locale", "default");
    record->Set("locale", Value(locale));
    builtTime = HashtableExtensions::Get<DateTime>(*record, "built_at", DateTime());
    // The settings store follows the book being opened, so its audio switches are written to its own.
    OpenSettings(record);
    if (audioManager) {
        audioManager->Set(AudioManager::Tips, false);
    }

    const std::string uuid = HashtableExtensions::GetString(*record, "uuid");
    // The host's table is used only when its uuid matches this book's; otherwise a fresh table
    // holding just the uuid is started. A matching table is shared, not copied, so the page index
    // and read pages written later appear in the host's table too.
    if (!hostState || HashtableExtensions::GetString(*hostState, "uuid") != uuid) {
        state = std::make_shared<Hashtable>();
        state->Set("uuid", Value(uuid));
    } else {
        state = hostState;
    }
    activeScenes = HashtableExtensions::Get<IntArrayPtr>(*state, "pages", nullptr);

    // The drawing order and shared materials a host set up beside the player serve the tree too.
    if (!renderOrderManager) renderOrderManager = entity()->GetBehaviour<RenderOrderManager>();
    if (!materialPool) materialPool = entity()->GetBehaviour<MaterialPool>();
    if (materialPool && !materialPool->assetsManager) materialPool->assetsManager = assetsManager;
    // The 3D book is there before the tree, since the scenes' cameras and page materials ask for it
    // as they are built.
    if (HashtableExtensions::GetString(*record, "type") == "3d" && !HashtableExtensions::GetBool(*record, "augmented", false))
        CreateFlipBook();
    project = CreateChild<Project>(record);
    // The project pointer stays set on this return. FailLoad or the Unload in OpenRecord then
    // removes the tree.
    if (project->pages.empty()) {
        lastError = project->scenes.empty() ? std::string("the book has no scenes")
                                            : "none of the book's " + std::to_string(project->scenes.size()) +
                                                  " scenes is a page (only an overlay, or every page was skipped)";
        return Error::InvalidProject;
    }
    // This must come before the subscriptions, since the flip book settings and the popup buttons
    // are both read from data.
    data = record;
    SubscribeFlipBookSettings();
    for (Scene* scene : project->scenes) {
        SubscribePageTextures(*scene);
        SubscribePopupButtons(*scene);
    }
    if (!sceneSwitch) sceneSwitch = entity()->GetOrAddBehaviour<SceneSwitch>();
    sceneSwitch->player = this;
    sceneSwitch->Initialize();
    if (hud) hud->Initialize();
    return std::nullopt;
}

// The overlay's button pictures of the popups this scene's popup actions open ("popup-button" of
// the popup scene's record), in this scene's scope: each arrival hands the picture to its button.
void Player::SubscribePopupButtons(Scene& scene) {
    if (!assetsManager || !project || !data) return;
    const ListPtr records = HashtableExtensions::GetList(*data, "scenes");
    if (!records) return;
    for (Actions::BaseAction* action : scene.allSceneActions) {
        auto* opener = dynamic_cast<Actions::PopupAction*>(action);
        // Negative ids are dropped here, so the -1 used below for a record without an id cannot
        // match a popup.
        if (!opener || opener->sceneId < 0) continue;
        const int32_t popupId = opener->sceneId;
        for (const Value& entry : *records) {
            const TablePtr& popupRecord = entry.AsTable();
            if (!popupRecord || HashtableExtensions::GetInt(*popupRecord, "id", -1) != popupId) continue;
            const std::string key = HashtableExtensions::GetString(*popupRecord, "popup-button");
            // Leaves only the search through the records. The popup was found but names no button
            // picture, and the outer loop goes on with the next action.
            if (key.empty()) break;
            // A weak hold on the row: the overlay may go before the asset manager lets its pictures go.
            engine::Handle<PopupButtons> row(hud ? hud->popupButtons.get() : nullptr);
            assetsManager->Register<engine::Texture>(&scene, key, [row, popupId](const std::shared_ptr<engine::Texture>& t) {
                if (PopupButtons* buttons = row.get()) buttons->SetTexture(popupId, t.get());
            });
            break;
        }
    }
}

// Registers the scene for the pictures its record names, and each arrival is passed to the
// matching Scene method. Only the three scene types tested below are handled; the others return
// without subscribing.
void Player::SubscribePageTextures(Scene& scene) {
    if (!assetsManager || !scene.data) return;
    if (scene.type != Scene::Type::Contents && scene.type != Scene::Type::Scene3D && scene.type != Scene::Type::ReadPage)
        return;
    const Hashtable& record = *scene.data;
    // Returns the asset key for the current language. A missing entry and one without a usable
    // translation both give an empty string, which the helpers below take as nothing to load.
    auto keyOf = [&](const char* name) -> std::string {
        const Value* value = record.Get(name);
        std::optional<std::string> key = value ? scene.GetLocale(*value) : std::nullopt;
        return key.value_or(std::string());
    };
    engine::Handle<Scene> self(&scene);
    // The Scene method is passed as a member pointer, so one helper serves both sides. The scene
    // is held by a handle, and a picture that arrives after the scene has gone is dropped.
    auto page = [&](const char* name, void (Scene::*arrived)(engine::Texture2D*)) {
        const std::string key = keyOf(name);
        if (key.empty()) return;
        assetsManager->Register<engine::Texture2D>(&scene, key, [self, arrived](const std::shared_ptr<engine::Texture2D>& t) {
            if (Scene* s = self.get()) (s->*arrived)(t.get());
        });
        assetsManager->SetResourceTag(key, "page");
    };
    page("left_page", &Scene::OnLeftPageTexture);
    page("right_page", &Scene::OnRightPageTexture);

    // The text picture is the base for the other two layers. Without it, neither "karaoke" nor
    // "active" is registered, even if the record names them.
    const std::string text = keyOf("text");
    if (text.empty()) return;
    auto layer = [&](const std::string& key, void (Scene::*arrived)(engine::Texture*)) {
        if (key.empty()) return;
        assetsManager->Register<engine::Texture>(&scene, key, [self, arrived](const std::shared_ptr<engine::Texture>& t) {
            if (Scene* s = self.get()) (s->*arrived)(t.get());
        });
    };
    layer(text, &Scene::OnTextTexture);
    layer(keyOf("karaoke"), &Scene::OnKaraokeTexture);
    layer(keyOf("active"), &Scene::OnActiveTexture);
}

// Closes the book and calls onComplete when everything is gone, or at once when no book is open.
// While the player is busy the request is tried again every second, so a close asked for during an
// opening takes effect after the opening has ended.
void Player::Unload(std::function<void()> onComplete) {
    if (busy) {
        engine::Handle<Player> self(this);
        Tween::Delay(1.0f, [self, onComplete] {
            if (Player* p = self.get()) p->Unload(onComplete);
        })->Target(this)->Start();
        return;
    }
    if (!project) {
        if (onComplete) onComplete();
        return;
    }
    busy = true;
    // The bridge this load switched on goes off with the book.
    if (disableAugmentedReality && augmentedReality && augmentedReality->entity()->activeInHierarchy()) {
        disableAugmentedReality = false;
        AugmentedReality* bridge = augmentedReality;
        bridge->Unload(true);
        bridge->ClearAll();
        bridge->SetIsActive(false);
        bridge->SetIsPaused(false);
    }
    // A running switch (a page turn, or the first page of a book whose pictures are still on their
    // way) finishes first: tearing its asset task down would leave it, and the load that started it,
    // waiting for ever.
    engine::Handle<Player> self(this);
    WaitLoadingToFinish([self, onComplete] {
        Player* p = self.get();
        if (!p) return;
        if (p->currentPopup) p->currentPopup->StopPlaying();
        if (p->currentScene) p->currentScene->StopPlaying();
        // Stopping the popup and the page comes before this second check. If loading is set at
        // that point the tear-down waits again; otherwise it goes on within the same call.
        p->WaitLoadingToFinish([self, onComplete] {
            if (Player* q = self.get()) q->TearDown(onComplete);
        });
    });
}

void Player::WaitLoadingToFinish(std::function<void()> onComplete) {
    // An idle player goes on at once, so closing a book that is not switching stays synchronous.
    if (!loading) {
        if (onComplete) onComplete();
        return;
    }
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine's frame, whereas captures would live in the lambda object, which is gone once
    // this function returns and before the routine resumes.
    auto wait = [](Player* self, std::function<void()> done) -> engine::Routine {
        co_await engine::NextFrame{};
        co_await engine::Until{[self] { return !self->loading; }};
        if (done) done();
    };
    if (StartRoutine(wait(this, onComplete)) == 0) {
        // The player's object is switched off, so nothing drives the switch either.
        engine::Log::Warning("The player is inactive: closing the book without waiting for its switch");
        if (onComplete) onComplete();
    }
}

// Returns the player's direct children that carry a Project, whether or not the project member
// points to one of them.
std::vector<engine::Entity*> Player::BookTrees() const {
    // A tree whose building failed half way was never handed to `project`: it is found among the
    // player's children all the same.
    std::vector<engine::Entity*> trees;
    engine::Transform& own = entity()->transform();
    for (int i = 0; i < own.childCount(); ++i) {
        engine::Entity* child = own.GetChild(i)->entity();
        if (child && child->GetBehaviour<Project>()) trees.push_back(child);
    }
    return trees;
}

// Removes the book in a fixed order. The trees are switched off first, so no scene is active while
// its drawing order, materials, sounds and assets are released, and they are destroyed after that.
void Player::TearDown(const std::function<void()>& onComplete) {
    const std::vector<engine::Entity*> trees = BookTrees();
    for (engine::Entity* tree : trees) tree->SetActive(false);
    if (renderOrderManager) renderOrderManager->RemoveAll();
    if (materialPool) materialPool->RemoveAll();
    if (audioManager) {
        audioManager->RemoveAll();
        audioManager->RemoveEvents();
    }
    Tween::Stop(std::vector<std::string>{SceneSwitch::HudPanelTag});
    if (assetsManager) assetsManager->UnloadAll();
    for (engine::Entity* tree : trees) engine::Object::Destroy(tree);
    if (flipBook) {
        engine::Object::Destroy(flipBook->entity());
        flipBook = nullptr;
    }
    project = nullptr;
    currentPopup = nullptr;
    currentScene = nullptr;
    // A switch stopped with the book (its scene gone, its assets released) ends here, so the next
    // book's first switch is not refused.
    loading = false;
    loaded = false;
    projectId.clear();
    addons.clear();
    // This drops only the player's reference. A host or LanguageReload that holds the same table
    // keeps its contents and can pass them to the next Load.
    state = nullptr;
    globalRaycasterScene = nullptr;
    if (hud) hud->Unload();
    Components::MeshComponent::ClearCache();
    UnloadSettings();
    if (popupCanvas) popupCanvas->Release();
    // busy is cleared just before the completion, because LanguageReload calls Load from inside it
    // and Load refuses while busy is set.
    busy = false;
    if (onComplete) onComplete();
}

Scene* Player::GetCurrentPopup() const { return project ? currentPopup : nullptr; }

// Gives the position in the page list, or -1 when no book is open, no scene is current, or the
// current scene is not a page, as with the overlay scene.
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
    // The size is cast before 1 is taken off, since an unsigned zero would wrap around. With 5
    // pages, index 4 gives true, while a current scene outside the list has index -1 and gives
    // false.
    return GetCurrentPageIndex() >= static_cast<int>(project->pages.size()) - 1;
}

bool Player::HasHudScene() const { return project && project->hudScene; }

// Makes a scene current and passes the change on to the overlay, the host and the state table.
// UnloadScene passes null here, which hides the overlay's camera and reports page -1.
void Player::SetCurrentScene(Scene* scene) {
    if (!project) return;
    currentScene = scene;
    UpdateHudState();
    const int page = GetCurrentPageIndex();
    if (playerStoreBinding) playerStoreBinding->OpenScene(projectId, page, static_cast<int>(project->pages.size()));
    // A scene that is not a page leaves the stored index alone, so a visit to the main menu does
    // not erase the last page read.
    if (page < 0 || !state) return;
    state->Set("current-page-index", Value(static_cast<int32_t>(page)));
    IntArrayPtr read = HashtableExtensions::Get<IntArrayPtr>(*state, "read-pages", nullptr);
    // The list holds scene ids, not page positions, so it stays valid when the page list changes.
    // An id is entered once: visiting scenes 4, 9 and 4 again leaves 4, 9.
    if (!read) {
        state->Set("read-pages", Value(std::make_shared<IntArray>(IntArray{scene->id})));
    } else if (std::find(read->begin(), read->end(), scene->id) == read->end()) {
        read->push_back(scene->id);
    }
}

// Searches the current page list, not all scenes, so a scene that is switched off is not found.
// When several pages share a name the first one wins.
int Player::FindPageIndex(const std::string& name) const {
    if (!project) return -1;
    for (size_t i = 0; i < project->pages.size(); ++i) {
        const Scene* page = project->pages[i];
        if (page->data && HashtableExtensions::GetString(*page->data, "name") == name) return static_cast<int>(i);
    }
    return -1;
}

// True when a different language has been asked for and the target is a page. With "en" in use and
// "de" pending, moving to a page reloads the book, while moving to a main menu outside the page
// list does not.
bool Player::LanguagePendingFor(const Scene* target) const {
    const std::optional<std::string>& pending = Actions::ChangeLocaleAction::Locale;
    return pending && *pending != locale && target && project &&
           std::find(project->pages.begin(), project->pages.end(), target) != project->pages.end();
}

// The common path for page switches. Callers must have checked that the player is idle and a book
// is open. The middle step is where they change currentScene.
void Player::RunSwitch(Scene* from, Scene* to, SwitchDirection direction, Completion middle, Completion end) {
    onStartSceneChange();
    // Set before Switch is called, so that even a switch that ends immediately clears the flag
    // after it was set.
    loading = true;
    if (project->hudScene) project->hudScene->HideHUDPanels();
    engine::Handle<Player> self(this);
    sceneSwitch->Switch(from, to, direction, std::move(middle), [self, end = std::move(end)] {
        Player* p = self.get();
        if (!p) return;
        // Cleared before the listeners and the completion run, so that they find the player free
        // to start another switch.
        p->loading = false;
        p->onDoneSceneChange();
        if (end) end();
    });
}

// Moves to another scene, reloading the book first when a language change is pending. A request
// made while the player is not idle, without a target or for the current scene is ignored, and
// onComplete is not called.
void Player::SwitchToScene(Scene* scene, Completion onComplete, bool updatePages) {
    if (!Idle() || !scene || scene == currentScene) return;
    if (LanguagePendingFor(scene)) {
        LanguageReload(scene, std::move(onComplete));
        return;
    }
    // Backward when the target stands before the current scene in the book.
    SwitchDirection direction = SwitchDirection::Forward;
    if (currentScene) {
        // Whichever scene comes first in book order decides. With A, B, C and B current, A is met
        // before B and gives Backward, while for C the loop stops at B and Forward stands. Without
        // a current scene the direction is Forward.
        for (Scene* s : project->scenes) {
            if (s == scene) {
                direction = SwitchDirection::Backward;
                break;
            }
            if (s == currentScene) break;
        }
    }
    engine::Handle<Player> self(this);
    engine::Handle<Scene> target(scene);
    RunSwitch(
        currentScene, scene, direction,
        [self, target, updatePages] {
            Player* p = self.get();
            if (!p) return;
            p->SetCurrentScene(target.get());
            if (updatePages && p->project) p->project->UpdatePages();
        },
        std::move(onComplete));
}

// Reopens the same book in the pending language behind a screen fade: cover, unload, load,
// uncover. The target must be a page, which LanguagePendingFor has checked for both callers.
void Player::LanguageReload(Scene* target, Completion onComplete) {
    // BuildProject keeps a locale that is not "default", so setting it here is what makes the
    // reopened book use the new language.
    locale = *Actions::ChangeLocaleAction::Locale;
    const auto page = std::find(project->pages.begin(), project->pages.end(), target);
    // The reload passes this table on as host state, and ShowFirstPage reads the index from it,
    // which brings the reader back to the target page.
    if (state) state->Set("current-page-index", Value(static_cast<int32_t>(page - project->pages.begin())));
    ScreenFadeEffect* fade = sceneSwitch->GetEffect<ScreenFadeEffect>();
    fade->oldScene = currentScene;
    fade->newScene = target;
    busy = true;
    engine::Handle<Player> self(this);
    engine::Handle<BaseEffect> effect(fade);
    // What the book is reopened with: the host's identifier, folder and state table as they are now.
    const std::string id = projectId;
    const std::string where = path;
    const TablePtr kept = state;
    auto afterLoad = [self, effect, onComplete] {
        Player* p = self.get();
        if (!p) return;
        // Load cleared busy when it ended, so it is set again to keep other requests out while the
        // screen is being uncovered. The callback below clears it for good.
        p->busy = true;
        auto done = [self, onComplete] {
            if (Player* q = self.get()) q->busy = false;
            if (onComplete) onComplete();
        };
        if (BaseEffect* e = effect.get()) e->PostProcess(done);
        else done();
    };
    fade->PreProcess([self, effect, id, where, kept, afterLoad] {
        BaseEffect* e = effect.get();
        if (!e) return;
        e->Process([self, id, where, kept, afterLoad] {
            Player* p = self.get();
            if (!p) return;
            // Unload puts itself off while busy is set, so the flag that guarded the fade has to
            // be cleared here. From then on Unload and Load set and clear it themselves.
            p->busy = false;
            p->Unload([self, id, where, kept, afterLoad] {
                // A failed reload still uncovers the screen.
                if (Player* q = self.get()) q->Load(id, where, afterLoad, [afterLoad](Error) { afterLoad(); }, kept);
            });
        });
    });
}

// Plays a switch from the current scene to itself. The book is opened again only when a language
// change is pending. RunSwitch is called directly because SwitchToScene ignores a request for the
// scene that is already current.
void Player::ReloadProject() {
    if (!Idle() || !currentScene) return;
    if (LanguagePendingFor(currentScene)) {
        LanguageReload(currentScene, [] {});
        return;
    }
    engine::Handle<Player> self(this);
    engine::Handle<Scene> target(currentScene);
    RunSwitch(currentScene, currentScene, SwitchDirection::Backward,
              [self, target] {
                  if (Player* p = self.get()) p->SetCurrentScene(target.get());
              },
              [] {});
}

// Restarts the open popup, or the current scene when there is none, by switching it to itself.
void Player::ResetScene() {
    if (!Idle()) return;
    Scene* target = currentPopup ? currentPopup : currentScene;
    if (!target) return;
    const bool popup = target == currentPopup;
    engine::Handle<Player> self(this);
    engine::Handle<Scene> restarted(target);
    RunSwitch(target, target, SwitchDirection::Forward,
              [self, restarted, popup] {
                  Player* p = self.get();
                  if (!p) return;
                  // A popup restarts in place: the page behind it stays the current scene, paused.
                  if (!popup) p->SetCurrentScene(restarted.get());
                  if (p->project) p->project->UpdatePages();
              },
              [] {});
}

// Switches from the current scene to none. When there is nothing to do or the player is not idle,
// the completion is called at once.
void Player::UnloadScene(Completion onComplete) {
    if (!Idle() || !currentScene) {
        if (onComplete) onComplete();
        return;
    }
    engine::Handle<Player> self(this);
    RunSwitch(currentScene, nullptr, SwitchDirection::Backward,
              [self] {
                  if (Player* p = self.get()) p->SetCurrentScene(nullptr);
              },
              std::move(onComplete));
}

void Player::SwitchToPage(int pageIndex, Completion onComplete) {
    if (!project || pageIndex < 0 || pageIndex >= static_cast<int>(project->pages.size())) return;
    SwitchToScene(project->pages[static_cast<size_t>(pageIndex)], std::move(onComplete), false);
}

// Returns the page found, or null when the name is unknown. A page being returned does not mean
// the switch has started, since SwitchToScene may still have ignored it.
Scene* Player::SwitchToPage(const std::string& name, Completion onComplete) {
    const int index = FindPageIndex(name);
    if (index < 0) return nullptr;
    Scene* page = project->pages[static_cast<size_t>(index)];
    SwitchToScene(page, std::move(onComplete), false);
    return page;
}

// Relies on the range check in SwitchToPage. On the last of 5 pages it asks for index 5, which is
// ignored, and from a main menu outside the page list the index -1 becomes 0, the first page.
void Player::NextPage() { SwitchToPage(GetCurrentPageIndex() + 1, nullptr); }

void Player::PreviousPage() { SwitchToPage(GetCurrentPageIndex() - 1, nullptr); }

// A book without a main menu hands the reader back to the host instead. The completion goes with
// the scene switch and is not used on that path.
void Player::SwitchToMainMenu(Completion onComplete) {
    if (!project) return;
    if (project->mainMenuScene) SwitchToScene(project->mainMenuScene, std::move(onComplete), false);
    else if (playerStoreBinding) playerStoreBinding->onSwitchBackToStore();
}

// Sends a named message to the book and returns false unless a book is fully shown and no
// transition is running. An open popup takes the place of the current scene in the list, so the
// page behind it is not asked.
bool Player::CallMethod(const std::string& method) {
    if (busy || loading || !loaded || !project) return false;
    return Actions::MessageReceiverAction::CallFirst({currentPopup ? currentPopup : currentScene, project->hudScene},
                                                     method);
}

void Player::CallLocalizeEvent() {
    PlayerStoreBinding* binding = playerStoreBinding ? playerStoreBinding : PlayerStoreBinding::instance;
    const std::string language = binding ? binding->applicationLanguage : std::string();
    // Without an application language there is nothing to tell the book.
    if (language.empty()) return;
    engine::Log::Warning("If after next scene switch the project reloads to incorrect locale, It means \"" + language +
                         "\" locale isn't implemented in SetCurrentLanguageAs project action");
    engine::Handle<Player> self(this);
    // When this is called from ShowFirstPage the opening switch may just have begun, and
    // CallMethod returns false while loading is set, so the message is sent two seconds later. For
    // the language "German" the method called is "SetCurrentLanguageAsGerman".
    Tween::Delay(2.0f, [self, language] {
        if (Player* p = self.get()) p->CallMethod("SetCurrentLanguageAs" + language);
    })->Target(this)->Start();
}

// Matches the overlay scene to the current scene. Its camera is off without a scene and on a menu
// or overlay scene, and the buttons are then left as they were, since that camera does not show
// them.
void Player::UpdateHudState() {
    if (!project || !project->hudScene) return;
    Scene* hud = project->hudScene;
    engine::Camera* camera = hud->sceneCamera ? hud->sceneCamera->renderCamera : nullptr;
    if (!currentScene) {
        if (camera) camera->SetEnabled(false);
        return;
    }
    const bool menu = currentScene->type == Scene::Type::MainMenu || currentScene->type == Scene::Type::HUD;
    if (camera) camera->SetEnabled(!menu);
    if (menu) return;
    const int page = GetCurrentPageIndex();
    for (Components::ButtonComponent* button : hud->entity()->GetBehavioursInChildren<Components::ButtonComponent>()) {
        if (!button->node) continue;
        // With 5 pages, page 0 shows Next alone, pages 1 to 3 show both, and page 4 shows Previous
        // alone. A scene outside the page list has index -1, which hides Previous and leaves Next
        // visible.
        if (button->type == Components::ButtonComponent::Type::Next) button->node->SetVisible(!IsLastPage());
        else if (button->type == Components::ButtonComponent::Type::Previous) button->node->SetVisible(page > 0);
    }
}

void Player::SetGlobalRaycasterScene(Scene* scene) {
    // The 3D book's and the camera view's raycasters take this scene once they are there.
    globalRaycasterScene = scene;
    if (bookContext.cameraControl && bookContext.cameraControl->raycaster)
        bookContext.cameraControl->raycaster->scene = scene;
}

bool Player::IsRated() const { return playerStoreBinding && playerStoreBinding->IsRated(); }

// With no host to ask, done runs at once so that a caller waiting for it can go on. OpenSocialPage
// follows the same rule.
void Player::Rate(std::function<void()> done) {
    if (playerStoreBinding) playerStoreBinding->Rate(done);
    else if (done) done();
}

void Player::OpenURL(const std::string& url) {
    // Without a host the desktop's opener takes the link (http, https and mailto only, no shell).
    if (playerStoreBinding)
        playerStoreBinding->OpenURL(url);
    else
        engine::UrlOpener::Open(url);
}

void Player::OpenSocialPage(const std::string& url, std::function<void()> done) {
    if (playerStoreBinding) playerStoreBinding->OpenSocialPage(url, done);
    else if (done) done();
}

void Player::SwitchBackToStore() {
    if (playerStoreBinding) playerStoreBinding->SwitchBackToStore();
}

bool Player::HasScreenshotHandler() const { return playerStoreBinding && !playerStoreBinding->onScreenshot.empty(); }

void Player::OnScreenshot(const std::string& path) {
    if (playerStoreBinding) playerStoreBinding->onScreenshot(path);
}

// Shows a hint in the popup overlay or the main one. Position 1 places it at the bottom and any
// other value at the top. Without an overlay or a hint object nothing is shown, and onHide is not
// called.
void Player::ShowHint(bool popupOverlay, const HintLook& look, int position, const std::string& text, float time,
                      std::function<void()> onHide) {
    HUD* overlay = popupOverlay ? popupHud : hud;
    Hint* bubble = overlay ? overlay->hint.get() : nullptr;
    if (!bubble) return;
    bubble->SetOptions(look.width, look.height, look.color, look.font, look.size, look.border);
    bubble->Show(position == 1 ? Hint::Position::Bottom : Hint::Position::Top, text, time, std::move(onHide));
}

void Player::HideHint(bool popupOverlay) {
    HUD* overlay = popupOverlay ? popupHud : hud;
    if (Hint* bubble = overlay ? overlay->hint.get() : nullptr) bubble->Hide();
}

void Player::ShowPopup(Scene* popupScene) {
    // A second popup over an open one would leave the first without a way to close it.
    if (!Idle() || currentPopup || !popupScene || !popupScene->popup) return;
    loading = true;
    engine::Handle<Player> self(this);
    engine::Handle<Scene> popup(popupScene);
    sceneSwitch->ShowPopup(
        popupScene,
        [self] {
            Player* p = self.get();
            if (p && p->currentScene) p->currentScene->SetPaused(true);
        },
        [self, popup] {
            Player* p = self.get();
            if (!p) return;
            // The popup counts as open only once its transition has ended; until then loading
            // keeps other requests out. If its scene has gone in the meantime the handle gives
            // null, and no popup is recorded as open.
            p->currentPopup = popup.get();
            if (p->hud && p->hud->popupButtons && p->currentPopup) p->hud->popupButtons->SetEnabled(p->currentPopup->id);
            p->loading = false;
        });
}

// Closes the open popup and lets the page go on. The complete flag tells whether the popup was
// passed, which marks its button and decides how the action that opened it ends.
void Player::HidePopup(std::function<void()> onComplete, bool complete) {
    // The completion is accepted for the callers' sake and never called.
    (void)onComplete;
    if (!project || !currentPopup || loading || busy) return;
    loading = true;
    Scene* closing = currentPopup;
    const int32_t popupId = closing->id;
    if (complete && hud && hud->popupButtons) hud->popupButtons->SetPassed(popupId);
    // Cleared at the start of the transition, so the popup no longer counts as open while it is
    // closing. The callbacks below need only its id, which was saved beforehand.
    currentPopup = nullptr;
    engine::Handle<Player> self(this);
    sceneSwitch->HidePopup(
        closing,
        [self] {
            Player* p = self.get();
            if (p && p->currentScene) p->currentScene->SetPaused(false);
        },
        [self, popupId, complete] {
            Player* p = self.get();
            if (!p) return;
            // Cleared before any action hears of the close, so that an action's response may start
            // another switch.
            p->loading = false;
            Scene* page = p->currentScene;
            if (!page) return;
            // The popup action that opened it hears how it closed; other kinds that open popups
            // answer OpenedPopup.
            if (Actions::PopupAction::OnPopupClosed(page, popupId, complete)) {
                p->SetGlobalRaycasterScene(p->currentScene);
                return;
            }
            // The loop runs over a copy, because completing or stopping an action runs code that
            // may change the scene's own list. The first action that claims the popup is the only
            // one told.
            const std::vector<Actions::BaseAction*> actions = page->allSceneActions;
            for (Actions::BaseAction* action : actions) {
                if (!action || !action->OpenedPopup(popupId)) continue;
                // A passed popup completes its action and a dismissed one stops it. The "Close"
                // relations are invoked in both cases.
                if (complete) action->Complete();
                else action->Stop();
                action->InvokeRelations("Close");
                break;
            }
            // currentScene is read again instead of using page, since the action just run may have
            // changed it.
            p->SetGlobalRaycasterScene(p->currentScene);
        });
}

const engine::Material* Player::PageTemplate(bool left) const {
    // Only a 3D book carries page templates.
    if (!flipBook) return nullptr;
    return left ? flipBook->defaultLeftPage : flipBook->defaultRightPage;
}

// Creates the 3D book once; TearDown destroys it and clears the pointer, so the next 3D book gets
// a new one. Without a page curl or a sound on it, the book is created with no clip.
void Player::CreateFlipBook() {
    if (flipBook) return;
    // The book turns its pages with the same rustle as the page curl.
    std::shared_ptr<engine::AudioClip> sound;
    if (auto* curl = entity()->GetBehaviourInChildren<ScreenFlip>(true); curl && curl->flipSound)
        sound = curl->flipSound->clip();
    flipBook = FlipBook::BookTemplate::Create(entity(), &bookContext, std::move(sound));
    flipBook->player = this;
}

void Player::SubscribeFlipBookSettings() {
    // The pictures of the cover and the room named by the book's "settings".
    if (!flipBook || !project) return;
    const TablePtr settings = data ? HashtableExtensions::GetTable(*data, "settings") : nullptr;
    if (!settings || !assetsManager) return;
    using Setter = void (FlipBook::Book::*)(engine::Texture*);
    // Pairs each setting name with the Book method that takes its picture, so supporting another
    // picture needs only a new row here.
    static const std::pair<const char*, Setter> kSetters[] = {
        {"cover-front", &FlipBook::Book::SetCoverLeft},
        {"cover-back", &FlipBook::Book::SetCoverRight},
        {"cover-inside-left", &FlipBook::Book::SetCoverInsideLeft},
        {"cover-inside-right", &FlipBook::Book::SetCoverInsideRight},
        {"cover-binding", &FlipBook::Book::SetCoverBinding},
        {"cover-page-side", &FlipBook::Book::SetPageSide},
        {"background", &FlipBook::Book::SetBackground},
        {"table", &FlipBook::Book::SetTable},
        {"floor", &FlipBook::Book::SetFloor},
    };
    engine::Handle<FlipBook::Book> book(flipBook);
    for (const auto& [name, setter] : kSetters) {
        const std::string key = HashtableExtensions::GetString(*settings, name);
        if (key.empty()) continue;
        // The project is the subscriber, which puts these pictures in the book's own scope.
        // OnRecord loads that scope before the first page is shown. A null picture is not passed
        // on, so the book keeps what it had.
        assetsManager->Register<engine::Texture2D>(project, key, [book, setter](const std::shared_ptr<engine::Texture2D>& t) {
            if (FlipBook::Book* b = book.get(); b && t) (b->*setter)(t.get());
        });
    }
}

}  // namespace ViziVuzuza
