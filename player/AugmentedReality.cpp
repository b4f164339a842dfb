/*
 * Turns the tracker's marker events into opening and closing the player's pages. A found marker is
 * matched to a page by name and prepared after a short delay; a plain page then opens at once,
 * while a painting page first downloads an index picture and opens from Update once its colours
 * are uploaded. A lost marker pauses the bridge, unloads the page and unpauses, which replays a
 * marker seen meanwhile. The saved, found and current names stand for the marker last seen, the
 * one being handled and the one whose colours are loaded.
 */
#include "player/AugmentedReality.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Player.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/assets/AssetsManager.h"
#include "player/components/PhysicsRaycaster2D.h"

namespace ViziVuzuza {
namespace {

constexpr int kColourTableSize = 256;
constexpr float kPrepareDelay = 0.2f;
const engine::Vector3 kFreeViewpoint{0, 50, -110};
const engine::Vector3 kFreeLookAt{0, 0, 50};
const char* const kTrackerFiles[] = {"/marker.png", "/ar.xml", "/ar.dat"};

std::string RecordName(const Scene* scene) {
    return scene && scene->data ? HashtableExtensions::GetString(*scene->data, "name") : std::string();
}

bool IsTheMarker(const std::string& p1, const std::string& n1, const std::string& p2, const std::string& n2) {
    return p1 == p2 && n1 == n2;
}

}  // namespace

AugmentedReality::AugmentedReality() = default;

AugmentedReality::~AugmentedReality() = default;

AugmentedReality* AugmentedReality::Create(Player* owner) {
    engine::Entity* root = engine::Entity::Create("AugmentedReality");
    // The bridge and the children made below stay alive when the engine loads another scene.
    engine::Entity::DontDestroyOnLoad(root);
    auto* bridge = root->AddBehaviour<AugmentedReality>();
    bridge->player = owner;
    // The weak twin of the raw player pointer: Update clears player once this handle comes back
    // empty.
    bridge->owner_ = engine::Handle<Player>(owner);
    if (owner) owner->augmentedReality = bridge;  // the player's bridge from now on

    // The rig the tracker poses: a camera looking at the printed page, which the page's touches
    // are cast from.
    engine::Entity* rig = engine::Entity::Create("Tracker", root);
    bridge->trackerBehaviour = &rig->transform();
    engine::Entity* camera = engine::Entity::Create("ARCamera", rig);
    camera->transform().SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
    bridge->arCam = camera->AddBehaviour<engine::Camera>();
    bridge->arCam->SetEnabled(false);  // the scene's own camera draws until a tracker drives this one
    bridge->cameraRaycaster = camera->AddBehaviour<Components::PhysicsRaycaster2D>();

    // The frame where the printed page lies, on an overlay canvas.
    engine::Entity* canvas = engine::Entity::Create<engine::RectTransform>("MarkerCanvas", root);
    canvas->AddBehaviour<engine::Canvas>();
    engine::Entity* frame = engine::Entity::Create<engine::RectTransform>("MarkerPlace", canvas);
    bridge->markerPlaceImage = frame->AddBehaviour<engine::UIImage>();
    // The frame lies over the page, so it must not take the touches meant for what is underneath.
    bridge->markerPlaceImage->SetRaycastTarget(false);
    bridge->markerPlaceImage->SetColor(bridge->markerDefaultColor);
    frame->SetActive(false);
    return bridge;
}

void AugmentedReality::Report(RecognitionState state) const {
    if (onRecognitionState) onRecognitionState(state);
}

void AugmentedReality::SetIsActive(bool value) {
    if (value == isActive_) return;
    isActive_ = value;
    SetEnabled(value);
    if (!value) return;
    // Written directly rather than through SetIsPaused, which would replay the saved marker a
    // second time.
    isPaused_ = false;
    if (!savedProjectId.empty()) OnTargetFound(savedProjectId, savedSceneName, savedMarkerSize);
}

void AugmentedReality::SetIsPaused(bool value) {
    if (value == isPaused_) return;
    isPaused_ = value;
    // Markers seen while paused are only saved by OnTargetFound; this is where the last of them
    // gets its turn.
    if (isActive_ && !isPaused_ && !savedProjectId.empty()) OnTargetFound(savedProjectId, savedSceneName, savedMarkerSize);
}

void AugmentedReality::OnEnable() {
    colorsTexture = std::make_unique<engine::Texture2D>(kColourTableSize, kColourTableSize, engine::TextureFormat::RGBA32);
    // Point filtering returns table entries exactly as stored, without blending neighbours.
    colorsTexture->SetFilterMode(engine::FilterMode::Point);
    // Four bytes per RGBA32 pixel: 256 * 256 * 4 = 262144, the size the upload in Update needs.
    colorsBuffer.assign(static_cast<size_t>(kColourTableSize) * kColourTableSize * 4, 0);
    markerFoundState = false;
    if (markerPlaceImage) markerPlaceImage->SetColor(markerDefaultColor);
    engine::MarkerTracker::Current().SetClient(this);
}

void AugmentedReality::OnDisable() {
    ShowMarkerFrame(false);
    // Clears the found and current names but not the saved ones, so SetIsActive(true) can replay a
    // marker that was in view when the bridge was switched off.
    Unload(true);
    imagePixels.clear();
    colorsTexture.reset();
    colorsBuffer.clear();
    currentProjectId.clear();
    currentSceneName.clear();
    engine::MarkerTracker::Current().SetClient(nullptr);
}

void AugmentedReality::OnDestroy() {
    // The player and the bridge forget each other, whichever goes first.
    if (Player* p = owner_.get(); p && p->augmentedReality == this) p->augmentedReality = nullptr;
}

void AugmentedReality::ShowMarkerFrame(bool show) {
    if (!markerPlaceImage) return;
    markerPlaceImage->entity()->SetActive(show);
    if (show) {
        if (auto* rect = markerPlaceImage->entity()->transformAs<engine::RectTransform>())
            rect->SetSizeDelta({markerSize.x * 1.02f, markerSize.y * 1.02f});
        // The frame goes back to its default colour on being shown again, and only if it was
        // marked as found before.
        if (markerFoundState) {
            markerFoundState = false;
            markerPlaceImage->SetColor(markerDefaultColor);
        }
    }
}

// A view into a member vector: empty until Update has loaded a painting index, and invalid once
// Update reassigns the vector or Unload clears it, so callers must not keep it.
std::span<uint8_t> AugmentedReality::PictureBuffer() { return textureBuffer; }
std::span<uint8_t> AugmentedReality::ColourTableBuffer() { return colorsBuffer; }

Scene* AugmentedReality::GetSceneByARName(const std::string& markerName) const {
    std::string name = markerName;
    if (convertSceneName) {
        // The hook replaces the suffix rule below altogether. That rule strips one or two digits,
        // so "Page-123" stays whole, and the length test keeps the look at the third character
        // from the end in range.
        name = convertSceneName(name);
    } else if (name.size() > 2 && std::isdigit(static_cast<unsigned char>(name.back()))) {
        // "Page-3" and "Page-12" name the page "Page".
        if (name[name.size() - 2] == '-')
            name.resize(name.size() - 2);
        else if (name[name.size() - 3] == '-')
            name.resize(name.size() - 3);
    }
    if (!player || !player->project) return nullptr;
    // The first page with the name wins when several share it.
    for (Scene* page : player->project->pages)
        if (RecordName(page) == name) return page;
    return nullptr;
}

void AugmentedReality::RotateFor(const Scene* target) {
    // A 2D scene is built in the x-y plane and is tipped by 90 degrees to lie on the printed page.
    // Corners reads this rotation back to tell which plane the page spans.
    const bool flat = target && target->type == Scene::Type::Scene2D;
    entity()->transform().SetLocalRotation(flat ? engine::Quaternion::Euler(-90, 0, 0) : engine::Quaternion::identity());
}

void AugmentedReality::SceneOpened() {
    sceneOpenTime = imageTakeTime = engine::Time::realtimeSinceStartup();
    imageTakeTimeDelta = 0.5f;
    Report(RecognitionState::SceneLoaded);
    // The found name is still set when the marker stayed in view, and then nothing more is needed.
    // It is also empty for a marker lost during the switch, whose page is closed again here.
    if (!foundProjectId.empty() || !player) return;
    // The page went out of view while its scene was opening.
    engine::Handle<AugmentedReality> self(this);
    Unload(false, [self] {
        AugmentedReality* bridge = self.get();
        if (!bridge || !bridge->player) return;
        bridge->player->UnloadScene([self] {
            if (AugmentedReality* b = self.get()) b->Report(RecognitionState::SceneUnloaded);
        });
    });
}

void AugmentedReality::OpenScene(Scene* target) {
    sceneOpenTime = imageTakeTime = engine::Time::realtimeSinceStartup();
    imageTakeTimeDelta = 0.5f;
    // Set before the switch starts, so a later colour upload in Update refreshes the textures
    // without opening the page again. Callers must have checked player, which is used unguarded
    // below.
    sceneLoaded = true;
    engine::Handle<AugmentedReality> self(this);
    player->SwitchToScene(target, [self] {
        if (AugmentedReality* bridge = self.get()) bridge->SceneOpened();
    });
    RotateFor(target);
}

void AugmentedReality::Update() {
    if (!owner_.get()) player = nullptr;  // the player went first
    // The tracker runs even while the bridge is paused, so found and lost markers still arrive and
    // keep the saved names up to date.
    engine::MarkerTracker::Current().Update();
    if (!isActive_ || isPaused_ || unloading) return;

    if (indexesWWW && indexesWWW->isDone()) {
        if (indexesWWW->isError()) {
            // Said once; the failed download stays so the page does not open.
            if (!indexesFailureReported_) {
                engine::Log::Error("AugmentedReality: the colouring index " + indexesWWW->url() + " did not load: " +
                                   indexesWWW->error());
                Report(RecognitionState::SceneNotFound);
                indexesFailureReported_ = true;
            }
            return;
        }
        // The 2 by 2 size is only a start; the real size is read below, after the picture has
        // loaded.
        auto index = std::make_unique<engine::Texture2D>(2, 2);
        if (!index->LoadImage(indexesWWW->data())) {
            engine::Log::Error("AugmentedReality: the colouring index " + indexesWWW->url() + " is not a picture");
            indexesWWW.reset();
            Report(RecognitionState::SceneNotFound);
            return;
        }
        indexesTexture = std::move(index);
        const std::span<const uint8_t> raw = indexesTexture->GetRawTextureData();
        indexesBuffer.assign(raw.begin(), raw.end());
        indexesWWW.reset();
        textureWidth = indexesTexture->width();
        textureHeight = indexesTexture->height();
        // The picture and its buffer take the index's size, so the two correspond pixel for pixel.
        texture = std::make_unique<engine::Texture2D>(textureWidth, textureHeight, engine::TextureFormat::RGBA32);
        const std::span<const uint8_t> pixels = texture->GetRawTextureData();
        textureBuffer.assign(pixels.begin(), pixels.end());
    }

    if (readyToUpload) {
        readyToUpload = false;
        // Unload(true) clears this buffer together with the texture, so an empty buffer also means
        // there is no texture to load into.
        if (textureBuffer.empty()) return;
        texture->LoadRawTextureData(textureBuffer);
        texture->Apply();
        if (colorsTexture) {
            colorsTexture->LoadRawTextureData(colorsBuffer);
            colorsTexture->Apply();
        }
        // From here the page counts as having its colours, and LoadFoundScene can reopen it
        // without preparing it again.
        currentProjectId = foundProjectId;
        currentSceneName = foundSceneName;
        // Only the first upload for a page opens it; later ones find sceneLoaded set and just
        // renew the pictures.
        if (!sceneLoaded && scene && !foundProjectId.empty() && player) {
            Report(RecognitionState::RecognitionComplete);
            ShowMarkerFrame(false);
            OpenScene(scene);
        }
    }
}

void AugmentedReality::OnTargetFound(const std::string& projectId, const std::string& name, engine::Vector2 size) {
    // Saved before the test below, so a marker refused now, for instance while paused, can be
    // replayed by SetIsActive or SetIsPaused.
    savedProjectId = projectId;
    savedSceneName = name;
    savedMarkerSize = size;
    if (!foundProjectId.empty() || !isActive_ || isPaused_ || scene || unloading) return;

    markerSize = size;
    ShowMarkerFrame(true);
    imageTakeTime = sceneOpenTime = engine::Time::realtimeSinceStartup();
    imageTakeTimeDelta = 0.25f;
    imagePixels.clear();
    foundProjectId = projectId;
    foundSceneName = name;
    if (onTargetFound) onTargetFound();
    Report(RecognitionState::TargetFound);
    // Cancels a preparation delay or a viewpoint move left over from an earlier page.
    Tween::Stop(this);

    // Only a loaded book with the marker's id can be searched for the page; otherwise the host is
    // asked for that book, and the found names stay set for LoadFoundScene.
    if (player && player->Loaded() && player->projectId == projectId) {
        LoadFoundScene();
    } else if (onProjectLoadCallback) {
        onProjectLoadCallback(projectId, name);
    } else {
        engine::Log::Error("onProjectLoadCallback is Null");
    }
}

void AugmentedReality::LoadFoundScene() {
    Scene* found = GetSceneByARName(foundSceneName);
    if (!found || !player) return;

    if (found->data && HashtableExtensions::GetBool(*found->data, "ar_free", false)) {
        // Shown from a fixed viewpoint, without tracking: later pages wait until unpaused.
        scene = found;
        // With the found names empty, OnTargetLost no longer matches this marker, so the page
        // stays open when the print leaves the view. The scene field, still set, makes
        // OnTargetFound refuse other markers until an Unload.
        foundProjectId.clear();
        foundSceneName.clear();
        SetIsPaused(true);
        engine::Handle<AugmentedReality> self(this);
        player->SwitchToScene(found, [self] {
            AugmentedReality* bridge = self.get();
            if (!bridge) return;
            bridge->Report(RecognitionState::SceneLoaded);
            bridge->entity()->transform().SetLocalRotation(engine::Quaternion::identity());
            engine::Transform* rig = bridge->trackerBehaviour;
            if (!rig) return;
            const engine::Vector3 from = rig->position();
            engine::Handle<engine::Transform> rigHandle(rig);
            Tween::Value(1.0f)
                ->From(0)
                ->To(1)
                ->Target(bridge)
                ->OnUpdate([rigHandle, from](float t) {
                    // The rig can go while the tween runs, so it is looked up at each step. A rig
                    // starting at the origin stands at (0, 25, -55) when t is 0.5, and is turned
                    // to the fixed point again after every move.
                    engine::Transform* r = rigHandle.get();
                    if (!r) return;
                    r->SetPosition(from + (kFreeViewpoint - from) * t);
                    r->LookAt(kFreeLookAt);
                })
                ->Start();
        });
        return;
    }

    if (savedProjectId != foundProjectId && savedSceneName != foundSceneName) {
        Unload(true);
        return;
    }

    if (!IsTheMarker(foundProjectId, foundSceneName, currentProjectId, currentSceneName)) {
        // Restarts the wait, so repeated calls leave one pending preparation instead of several.
        Tween::Stop(this);
        const std::string name = foundSceneName;
        engine::Handle<AugmentedReality> self(this);
        // Targeted at the bridge, so Unload cancels it: a marker lost within the delay never
        // reaches PrepareNewPage.
        Tween::Delay(kPrepareDelay, [self, name] {
            if (AugmentedReality* bridge = self.get()) bridge->PrepareNewPage(name);
        })->Target(this)->Start();
        return;
    }

    // The same page again: its colours are here already.
    entity()->transform().SetLocalRotation(engine::Quaternion::identity());
    // Reached after a loss that kept the colours: OnTargetLost unloads with false, so the current
    // names survive and match here.
    scene = found;
    // Halved for a page seen again, but never below the minimum: four times MIN_MATCH_POINTS
    // becomes twice it, and the minimum stays as it is.
    foundMatchPoints = std::max(MIN_MATCH_POINTS, foundMatchPoints / 2);
    OpenScene(found);
}

void AugmentedReality::PrepareNewPage(const std::string& name) {
    // Checked again because the marker or the book may have changed during the delay.
    if (foundProjectId.empty() || !player || !player->Loaded() || player->projectId != foundProjectId) return;
    // Copied because Unload(true) empties the found names, which are put back below.
    const std::string projectId = foundProjectId;
    const std::string sceneName = foundSceneName;
    Unload(true);
    // If another marker was seen last, or none is saved, the found names stay empty and the next
    // OnTargetFound is not held up by this one.
    if (!IsTheMarker(savedProjectId, savedSceneName, projectId, sceneName)) return;
    foundMatchPoints = MIN_MATCH_POINTS;
    foundProjectId = projectId;
    foundSceneName = sceneName;
    entity()->transform().SetLocalRotation(engine::Quaternion::identity());

    Scene* found = GetSceneByARName(name);
    if (!found) {
        engine::Log::Error("Scene not found " + name);
        Report(RecognitionState::SceneNotFound);
        return;
    }
    scene = found;
    sceneLoaded = false;
    // A page without this entry never gets colours, so the current names stay empty and the page
    // goes through the delay and this method each time it is found.
    if (!found->data || !found->data->Get("augmented_paint_size")) {
        OpenScene(found);
        return;
    }
    // A painting page opens once the tracker has taken its colours from the printed page.
    const std::string key = std::to_string(found->id) + "-ar-paint.png";
    std::string path = player->assetsManager ? player->assetsManager->GetAssetPath(key) : std::string();
    if (!path.starts_with("jar:") && !path.starts_with("http")) path = "file://" + path;
    indexesFailureReported_ = false;
    indexesWWW = engine::WebRequest::Get(path);
    indexesWWW->Send();
}

void AugmentedReality::OnTargetLost(const std::string& projectId, const std::string& name) {
    // Cleared for whichever marker is lost, so the unpausing below replays only a marker found
    // after this point.
    savedProjectId.clear();
    savedSceneName.clear();
    if (!IsTheMarker(projectId, name, foundProjectId, foundSceneName)) return;
    ShowMarkerFrame(false);
    // Holds back new markers while the player is still closing the page; they are saved and
    // replayed by the SetIsPaused(false) in the callbacks.
    SetIsPaused(true);
    engine::Handle<AugmentedReality> self(this);
    // Keeps the colours for a quick return to the same page. The completion runs before Unload
    // returns, so TargetLost is reported after the player was asked to unload, and listeners must
    // not count on it coming before SceneUnloaded.
    Unload(false, [self, projectId] {
        AugmentedReality* bridge = self.get();
        if (!bridge) return;
        if (!bridge->player || bridge->player->projectId != projectId) {
            bridge->SetIsPaused(false);
            return;
        }
        bridge->player->UnloadScene([self] {
            AugmentedReality* b = self.get();
            if (!b) return;
            b->SetIsPaused(false);
            b->Report(RecognitionState::SceneUnloaded);
        });
    });
    Report(RecognitionState::TargetLost);
    if (onTargetLost) onTargetLost();
}

void AugmentedReality::Unload(bool unloadTexture, std::function<void()> onComplete) {
    // A call made from within an unload is dropped whole, its onComplete included.
    if (unloading) return;
    unloading = true;
    if (indexesWWW) {
        indexesWWW->Abort();
        indexesWWW.reset();
    }
    scene = nullptr;
    readyToUpload = false;
    Tween::Stop(this);
    sceneLoaded = false;
    imagePixels.clear();
    foundProjectId.clear();
    foundSceneName.clear();
    // The current names go together with the colours they vouch for; keeping them would make
    // LoadFoundScene reopen a painting page with no picture.
    if (unloadTexture) {
        textureBuffer.clear();
        indexesBuffer.clear();
        texture.reset();
        indexesTexture.reset();
        currentProjectId.clear();
        currentSceneName.clear();
    }
    marker = 0;
    const std::string data = engine::Paths::persistentDataPath();
    // Files the tracker left in the data folder go with every unload, whether or not the colours
    // are kept.
    for (const char* file : kTrackerFiles)
        if (engine::Files::Exists(data + file)) engine::Files::Remove(data + file);
    // Lowered before the callback, which may start another unload or replay a marker; both are
    // refused while the flag is up.
    unloading = false;
    if (onComplete) onComplete();
}

void AugmentedReality::UnloadScene() {
    Unload(true);
    if (!player) return;
    engine::Handle<AugmentedReality> self(this);
    player->UnloadScene([self] {
        AugmentedReality* bridge = self.get();
        if (!bridge) return;
        // Switching on also ends a pause and replays the saved marker. If the bridge was on
        // already, this does nothing and the next line ends the pause, as after a page shown from
        // the fixed viewpoint.
        bridge->SetIsActive(true);
        bridge->SetIsPaused(false);
        bridge->Report(RecognitionState::SceneUnloaded);
    });
}

void AugmentedReality::LoadProjectMarkers() {
    // The tracker loads a book's markers on its own; nothing waits for it here.
    if (player) engine::MarkerTracker::Current().AddProject(engine::Paths::persistentDataPath(), player->projectId);
}

void AugmentedReality::AddProject(const std::string& arFilesPath, const std::string& id) {
    engine::MarkerTracker::Current().AddProject(arFilesPath, id);
}

void AugmentedReality::ClearAll() { engine::MarkerTracker::Current().ClearAll(); }

bool AugmentedReality::Corners(engine::Vector3 (&out)[4]) const {
    if (!arCam) return false;
    const float w = markerSize.x / 2, h = markerSize.y / 2;
    // RotateFor tips 2D scenes about x, so their page spans local x and y, others x and z. For a
    // 0.2 by 0.1 marker the first corner is (0.1, 0.05, 0) or (0.1, 0, 0.05). Corners 0 and 3 are
    // opposite ends of a diagonal, which the callers rely on.
    const bool upright = std::fabs(entity()->transform().localEulerAngles().x) > 1e-3f;
    const engine::Vector3 local[4] = {
        upright ? engine::Vector3{w, h, 0} : engine::Vector3{w, 0, h},
        upright ? engine::Vector3{-w, h, 0} : engine::Vector3{-w, 0, h},
        upright ? engine::Vector3{w, -h, 0} : engine::Vector3{w, 0, -h},
        upright ? engine::Vector3{-w, -h, 0} : engine::Vector3{-w, 0, -h},
    };
    for (int i = 0; i < 4; ++i) out[i] = arCam->WorldToViewportPoint(entity()->transform().TransformPoint(local[i]));
    return true;
}

namespace {
// Allows a margin of 5% of the view around its edges: 1.04 still counts as in view, 1.06 does not.
bool InView(const engine::Vector3& p) { return p.x >= -0.05f && p.x < 1.05f && p.y >= -0.05f && p.y < 1.05f; }
float Diagonal(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}
}  // namespace

bool AugmentedReality::IsCorrectView() const {
    if (!scene || !arCam) return false;
    if (engine::Transform* parent = arCam->entity()->transform().parent()) {
        const float tilt = parent->localEulerAngles().x;
        // DeltaAngle takes the shorter way round the circle, so a tilt given as 450 degrees counts
        // the same as 90.
        if (std::fabs(engine::Mathf::DeltaAngle(tilt, 90)) > MAX_VIEW_ANGLE) return false;
    }
    engine::Vector3 c[4];
    if (!Corners(c)) return false;
    for (const auto& p : c)
        if (!InView(p)) return false;
    // Uses the limit GetEditorArrows uses, including its memory: once the closer hint is showing,
    // the page must fill more of the view before it counts as correct.
    return Diagonal(c[0], c[3]) >= (prevZoomCloser ? 0.6f : 0.5f);
}

bool AugmentedReality::GetEditorArrows(bool& zoomCloser, bool& zoomFarther, float& angle) {
    zoomCloser = zoomFarther = false;
    angle = 0;
    if (!markerPlaceImage || !markerPlaceImage->entity()->activeSelf()) return false;
    engine::Vector3 c[4];
    if (!Corners(c)) return false;
    const engine::Vector3 origin = arCam->WorldToViewportPoint(entity()->transform().position());
    // Direction from the middle of the view to the page's origin: 0 degrees when it lies to the
    // right, 90 when it lies above.
    angle = std::atan2(origin.y - 0.5f, origin.x - 0.5f) * engine::Mathf::Rad2Deg;
    const bool in[4] = {InView(c[0]), InView(c[1]), InView(c[2]), InView(c[3])};
    if (in[0] && in[1] && in[2] && in[3]) {
        // Two limits keep the hint from flickering. Corners at (0.25, 0.25) and (0.75, 0.75) give
        // 0.5, enough if no closer hint is showing but not enough to remove one, which takes 0.6.
        if (Diagonal(c[0], c[3]) >= (prevZoomCloser ? 0.6f : 0.5f)) {
            prevZoomCloser = prevZoomFarther = false;
            return false;
        }
        zoomCloser = true;
    } else if (in[0]) {
        // Partly in view: no hint.
    } else if (!in[1] && !in[2]) {
        // Corners 0 to 2 are out of view here, so corner 3 decides. The hint appears when it too
        // is out and stays until it is well inside: at x = 0.97 a hint already showing remains,
        // but a new one does not start.
        if (!prevZoomFarther)
            zoomFarther = !in[3];
        else
            zoomFarther = c[3].x < 0.05f || c[3].x >= 0.95f || c[3].y < 0.05f || c[3].y >= 0.95f;
    }
    // Remembered for the limits of the next call and for IsCorrectView. The early returns for a
    // hidden frame or no camera leave the old values standing.
    prevZoomCloser = zoomCloser;
    prevZoomFarther = zoomFarther;
    // True means the view is not right yet, even when neither zoom hint is set and only the angle
    // is of use.
    return true;
}

}  // namespace ViziVuzuza
