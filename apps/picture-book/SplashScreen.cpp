/*
 * Builds the splash as a small entity tree: a canvas root, a white ground, and a picture plane
 * over it that starts inactive. The root also carries the video player and the shell's Splash,
 * which receives the player, the plane, the clip and the closing callback.
 */
#include "apps/picture-book/SplashScreen.h"

#include "apps/picture-book/UiParts.h"
#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/RawImage.h"
#include "engine/video/VideoPlayer.h"
#include "store/shell/Splash.h"

namespace app {

engine::Entity* SplashScreen::Show(const std::string& video, std::function<void()> next) {
    engine::Entity* root = engine::Entity::Create<engine::RectTransform>("SplashScreen");
    auto* canvas = root->AddBehaviour<engine::Canvas>();
    canvas->SetSortingOrder(kSortingOrder);
    auto* scaler = root->AddBehaviour<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 0.5f;
    engine::Canvas::UpdateScreenCanvases();

    // White behind the picture: the video fades in from white and out to it.
    engine::Entity* ground = UiParts::Rect("Ground", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ground->AddBehaviour<engine::UIImage>()->SetColor(engine::Color(1, 1, 1, 1));
    engine::Entity* plane = UiParts::Rect("VideoPlane", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* picture = plane->AddBehaviour<engine::RawImage>();
    plane->SetActive(false);

    auto* player = root->AddBehaviour<engine::VideoPlayer>();
    // The callback tests a handle instead of keeping the raw pointer, so a prepare that completes
    // after the picture is gone does nothing.
    engine::Handle<engine::RawImage> shown(picture);
    player->prepareCompleted.Add([shown](engine::VideoPlayer& p) {
        if (shown) shown->SetTexture(p.texture());
    });
    auto* splash = root->AddBehaviour<Splash>();
    splash->videoPlayer = player;
    splash->videoPlane = plane;
    splash->androidSplashClip = video;
    // `next` is moved into the closure because the parameter ends with Show. The root is destroyed
    // before `next` runs, and an empty `next` is allowed.
    splash->next = [root, next = std::move(next)] {
        engine::Object::Destroy(root);
        if (next) next();
    };
    return root;
}

}  // namespace app
