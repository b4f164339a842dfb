#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "player/flipbook/CameraControl.h"
#include "player/flipbook/Cover.h"

namespace engine {
class AudioClip;
class Camera;
class Entity;
class Material;
class Mesh;
class MeshCollider;
class MeshRenderer;
class ParticleSystem;
class Texture;
class Texture2D;
class Transform;
}  // namespace engine
namespace ViziVuzuza {
class Player;
class Scene;
namespace Components {
class ButtonComponent;
}
}  // namespace ViziVuzuza

namespace FlipBook {

// The 3D book lying on a table in a small room: it keeps the place of every page in the book's
// thickness, opens the cover and turns pages when a scene switch asks, lets the reader turn pages
// and the cover with a finger, and hands taps on the printed pages to the page's buttons. The
// geometry is Cover's; this behaviour feeds it, uploads its arrays into the meshes and the page
// colliders each frame they change, and keeps the materials of the pages in step with the scenes.
//
// BookTemplate builds the engine object (room, book, camera, sparkles) and sets the references
// below; the player makes one for every 3D book that is not augmented reality and sets `player`.
class Book : public engine::Behaviour {
public:
    using Callback = std::function<void()>;
    // The turning page's faces draw each from its own side only.
    static constexpr const char* TurningPageShader = "FlipBook/TurningPage";

    // Set by the template.
    Cover* cover = nullptr;
    CameraControl* cameraControl = nullptr;  // the rig on the book's object (its own behaviour)
    engine::Camera* rayCamera = nullptr;
    engine::Material* defaultLeftPage = nullptr;
    engine::Material* defaultRightPage = nullptr;
    engine::Material* backgroundMaterial = nullptr;
    engine::Material* floorMaterial = nullptr;
    engine::Material* tableMaterial = nullptr;
    engine::Texture* defaultBackground = nullptr;
    engine::Texture* defaultFloor = nullptr;
    engine::Texture* defaultTable = nullptr;
    engine::ParticleSystem* flipParticles = nullptr;
    std::shared_ptr<engine::AudioClip> pageFlipSound;
    // The cover's materials in the slot order of its submeshes (front, back, inside front, inside
    // back, spine), the page block's (edge, left page, right page) and the turning page's (its
    // left-hand and right-hand face).
    std::array<engine::Material*, Cover::COVER_SUBMESHES> coverMaterialsInstance{};
    std::array<engine::Material*, Cover::PAGE_BLOCK_SUBMESHES> pagesMaterialsInstance{};
    std::array<engine::Material*, Cover::FLIPPING_SUBMESHES> flippingPageMaterialsInstance{};
    // The drawn parts and the objects the book moves.
    engine::Mesh* coverMesh = nullptr;
    engine::Mesh* pagesMesh = nullptr;
    engine::Mesh* flippingPageMesh = nullptr;
    engine::MeshRenderer* coverRenderer = nullptr;
    engine::MeshRenderer* pagesRenderer = nullptr;
    engine::MeshRenderer* flippingPageRenderer = nullptr;
    engine::Entity* coverGo = nullptr;  // carries the collider that finger turns start on
    engine::Entity* flippingPageGo = nullptr;
    engine::Entity* shadow = nullptr;
    engine::Entity* coverShadow = nullptr;
    engine::Entity* leftPageGo = nullptr;
    engine::Entity* rightPageGo = nullptr;
    engine::MeshCollider* leftPageCollider = nullptr;
    engine::MeshCollider* rightPageCollider = nullptr;

    ViziVuzuza::Player* player = nullptr;

    bool processing = false;
    std::vector<float> pagesProgress;
    float currentBookProgress = 0.0f;
    float targetBookProgress = 0.0f;
    bool loading = false;
    bool cancelLoading = false;
    bool flipping = false;
    bool flippingByFinger = false;
    bool coverFlipping = false;
    bool autoFlip = false;
    engine::Vector3 flipStartPoint;
    engine::Vector3 mouseDownPosition;
    int32_t flipTargetPage = -1;
    float flipPrevPos = 0.0f;
    float flipSpeed = 0.0f;
    float mouseDownTime = 0.0f;
    bool pageHit = false;
    std::array<engine::RaycastHit, 8> hits{};
    ViziVuzuza::Components::ButtonComponent* activeButton = nullptr;
    ViziVuzuza::Scene* loadedScene = nullptr;
    std::set<ViziVuzuza::Scene*> scenesToUnload;
    // The page-turn sounds played so far (what a reader hears; tests count them).
    int flipSoundsPlayed = 0;

    // What the template made for this book and the book keeps alive with it.
    struct Owned {
        std::unique_ptr<Cover> cover;
        std::vector<std::unique_ptr<engine::Material>> materials;
        std::vector<std::unique_ptr<engine::Texture2D>> textures;
        std::vector<std::unique_ptr<engine::Mesh>> meshes;
    };
    Owned owned;

    // The page table from the project's pages, and the book put at the current page.
    void UpdatePages();
    // Opens a closed book at a page in 0.5 s.
    void OpenBook(int newPageIndex, engine::Material* leftPage, engine::Material* rightPage, Callback onComplete);
    // Turns one page over in 0.5 s, forward (right2left) or back; onComplete is required.
    void FlipPage(int newPageIndex, Cover::FlipSide flipSide, engine::Material* oldLeftPage,
                  engine::Material* oldRightPage, engine::Material* newLeftPage, engine::Material* newRightPage,
                  Callback onComplete);

    void SetBackground(engine::Texture* texture);
    void SetFloor(engine::Texture* texture);
    void SetTable(engine::Texture* texture);
    void SetCoverLeft(engine::Texture* texture);
    void SetCoverRight(engine::Texture* texture);
    void SetCoverInsideLeft(engine::Texture* texture);
    void SetCoverInsideRight(engine::Texture* texture);
    void SetCoverBinding(engine::Texture* texture);
    void SetPageSide(engine::Texture* texture);

    // A scene's own page material (not a copy) becomes the visible left / right page.
    void SetLeftPage(engine::Material* material);
    void SetRightPage(engine::Material* material);
    // The turning page's faces: the book's own materials, made like `material` (a page template
    // stands in for none, so a first turn without a page before it still draws).
    void SetLeftFlippingPage(const engine::Material* material);
    void SetRightFlippingPage(const engine::Material* material);

    // The page's sound fades out as the page (or cover) turns.
    void FlipByHandProgress(float progress);
    void StartFlippingByHand();
    void CancelFlippingByHand();
    void CompleteFlippingByHand();

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    ~Book() override;

    // Cover's arrays into the meshes, shadows and colliders (what changed since the last call).
    void UploadMeshes();

private:
    struct Pointer {
        bool pressed = false;
        bool held = false;
        bool released = false;
        engine::Vector3 position;
    };
    static Pointer ReadPointer();
    void HandleHit(const engine::RaycastHit& hit, const Pointer& pointer);
    void PressPageButtons(const engine::RaycastHit& hit, const Pointer& pointer);
    void PlayFlipSound();
    bool IsFirstPage() const;
    bool IsLastPage() const;
    bool PopupOpen() const;
    void SetFlippingPage(int side, const engine::Material* material, bool left);
    void SetMainTexture(engine::Material* material, engine::Texture* texture);
    void UploadStrip(engine::MeshCollider* collider, const std::array<engine::Vector3, Cover::STRIP_VERTICES>& strip,
                     const std::vector<int32_t>& triangles);
    void ApplyMaterials();

    std::vector<ViziVuzuza::Components::ButtonComponent*> buttons_;  // reused for every tap
    std::unique_ptr<engine::Material> leftFlippingPage_;
    std::unique_ptr<engine::Material> rightFlippingPage_;
    bool meshesBuilt_ = false;
    bool pagesUVsBuilt_ = false;
};

}  // namespace FlipBook
