#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/platform/MarkerTracker.h"

namespace engine {
class Camera;
class Texture2D;
class Transform;
class UIImage;
class WebRequest;
}  // namespace engine

namespace ViziVuzuza {

class Player;
class Scene;
namespace Components {
class PhysicsRaycaster2D;
}

// The bridge between a marker tracker and the player for books whose pages are printed: a page
// seen by the camera opens its scene, a page lost unloads it, another book's page asks the host to
// open that book, and painting pages wait for the colours the tracker takes from the printed page.
// Progress goes out through onRecognitionState. Everything runs on the main thread.
class AugmentedReality : public engine::Behaviour, public engine::MarkerTracker::Client {
public:
    enum class RecognitionState : int32_t {
        TargetFound = 0,
        SceneNotFound = 1,
        RecognitionReady = 2,
        RecognitionStarted = 3,
        RecognitionComplete = 4,
        SceneLoaded = 5,
        SceneUnloaded = 6,
        TargetLost = 7,
    };

    static constexpr int MIN_MATCH_POINTS = 10;
    static constexpr float MAX_VIEW_ANGLE = 50;
    static constexpr float MAX_VIEW_DISTANCE = 150;

    // Host hooks.
    std::function<std::string(const std::string&)> convertSceneName;
    std::function<void(const std::string& projectId, const std::string& markerName)> onProjectLoadCallback;
    std::function<void()> onTargetFound;
    std::function<void(RecognitionState)> onRecognitionState;
    std::function<void()> onTargetLost;

    Player* player = nullptr;
    engine::Transform* trackerBehaviour = nullptr;  // the tracker's camera rig
    engine::Camera* arCam = nullptr;
    Components::PhysicsRaycaster2D* cameraRaycaster = nullptr;
    engine::UIImage* markerPlaceImage = nullptr;  // the frame drawn where the marker lies
    bool markerFoundState = false;
    engine::Color markerDefaultColor{1, 0.92f, 0.15f, 0.5f};
    engine::Color markerFoundColor{0.38f, 0.99f, 0.39f, 0.5f};
    float imageTakeTime = 0, sceneOpenTime = 0;
    float imageTakeTimeDelta = 0.25f;
    bool readyToUpload = false;
    bool unloading = false;
    uintptr_t marker = 0;
    int32_t foundMatchPoints = 0;
    bool sceneLoaded = false;
    Scene* scene = nullptr;
    engine::Vector2 markerSize{0, 0};
    int32_t textureWidth = 0, textureHeight = 0;
    std::unique_ptr<engine::Texture2D> texture;
    std::vector<uint8_t> textureBuffer;
    std::unique_ptr<engine::Texture2D> indexesTexture;
    std::vector<uint8_t> indexesBuffer;
    std::unique_ptr<engine::Texture2D> colorsTexture;
    std::vector<uint8_t> colorsBuffer;
    bool prevZoomFarther = false, prevZoomCloser = false;
    std::vector<uint8_t> imagePixels;
    std::unique_ptr<engine::WebRequest> indexesWWW;
    std::string foundProjectId, foundSceneName;
    std::string currentProjectId, currentSceneName;
    std::string savedProjectId, savedSceneName;
    engine::Vector2 savedMarkerSize{0, 0};

    AugmentedReality();
    ~AugmentedReality() override;

    // The bridge with its rig (camera rig, AR camera, touch raycaster, marker frame), kept across
    // level loads, listening to the process's marker tracker.
    static AugmentedReality* Create(Player* player);

    bool IsActive() const { return isActive_; }
    void SetIsActive(bool value);
    bool IsPaused() const { return isPaused_; }
    void SetIsPaused(bool value);

    // The tracker's side.
    void OnTargetFound(const std::string& projectId, const std::string& name, engine::Vector2 size) override;
    void OnTargetLost(const std::string& projectId, const std::string& name) override;
    std::span<uint8_t> PictureBuffer() override;
    std::span<uint8_t> ColourTableBuffer() override;
    void ColourBuffersFilled() override { readyToUpload = true; }

    // The player's and the components' side.
    void Unload(bool unloadTexture, std::function<void()> onComplete = nullptr);
    void UnloadScene();
    void LoadProjectMarkers();
    void AddProject(const std::string& arFilesPath, const std::string& id);
    void ClearAll();
    void OnTrackerStarted() {}
    engine::Texture2D* GetRegionTexture() const { return texture.get(); }
    engine::Texture2D* GetIndexesTexture() const { return indexesTexture.get(); }
    engine::Texture2D* GetColorsTexture() const { return colorsTexture.get(); }
    bool IsCorrectView() const;
    bool GetEditorArrows(bool& zoomCloser, bool& zoomFarther, float& angle);
    // The page a marker name stands for: convertSceneName's answer, else the name without a
    // "-N" / "-NN" suffix; none when no page has that record name.
    Scene* GetSceneByARName(const std::string& name) const;
    void LoadFoundScene();

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Report(RecognitionState state) const;
    void SceneOpened();
    void OpenScene(Scene* target);
    void RotateFor(const Scene* target);
    void ShowMarkerFrame(bool show);
    void PrepareNewPage(const std::string& name);
    // The marker's four corners in the AR camera's viewport; false without a camera.
    bool Corners(engine::Vector3 (&out)[4]) const;

    bool isActive_ = true;
    bool isPaused_ = false;
    bool indexesFailureReported_ = false;  // a failed index download is said once
    engine::Handle<Player> owner_;          // the player it registered with, while it lives
};

}  // namespace ViziVuzuza
