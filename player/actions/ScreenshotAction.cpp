/*
 * Start adds a helper behaviour to the scene camera's entity; its routine writes the file at the
 * end of a frame and raises isDone, which Update polls for. Update then destroys the helper,
 * passes the path to the controller and completes. The handle makeScreenshot_ marks a capture in
 * progress.
 */
#include "player/actions/ScreenshotAction.h"

#include <filesystem>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/image/ImageCodec.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "player/Scene.h"
#include "player/components/CameraComponent.h"

namespace ViziVuzuza::Actions {

void ScreenshotAction::MakeScreenshot::Start() { StartRoutine(Capture()); }

engine::Routine ScreenshotAction::MakeScreenshot::Capture() {
    // The frame is read only once its drawing has ended; earlier it could be incomplete.
    co_await engine::EndOfFrame{};
    const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGB24);
    const std::vector<uint8_t> jpeg = engine::ImageCodec::EncodeJpeg(frame);
    std::error_code ignored;
    // With the error code this call does not throw on a file system error; a folder that could not
    // be made shows up as a failed write below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    if (jpeg.empty() || !engine::Files::WriteAtomic(path, jpeg))
        engine::Log::Error("Screenshot: cannot write " + path + "; check that the cache folder is writable");
    // Set after a failed write too, so Update can complete and a later Start can capture again.
    isDone = true;
}

// The helper sits on the camera's entity and would outlive this action if it were not destroyed
// here.
ScreenshotAction::~ScreenshotAction() {
    if (MakeScreenshot* capture = makeScreenshot_.get()) engine::Object::Destroy(capture);
}

void ScreenshotAction::Start() {
    InvokeRelations("Start");
    if (makeScreenshot_.get()) return;
    BookContext::Controller* c = controller();
    if (!c || !c->HasScreenshotHandler()) return;
    engine::Camera* camera = scene && scene->sceneCamera ? scene->sceneCamera->renderCamera : nullptr;
    if (!camera || !camera->entity()) return;
    auto* capture = camera->entity()->AddBehaviour<MakeScreenshot>();
    capture->path = engine::Paths::temporaryCachePath() + kFileName;
    makeScreenshot_ = capture;
}

void ScreenshotAction::Update() {
    MakeScreenshot* capture = makeScreenshot_.get();
    if (!capture || !capture->isDone) return;
    // Copied first, because the string belongs to the helper destroyed next.
    const std::string path = capture->path;
    engine::Object::Destroy(capture);
    makeScreenshot_.reset();
    std::error_code ignored;
    BookContext::Controller* c = controller();
    if (std::filesystem::exists(path, ignored) && c && c->HasScreenshotHandler()) c->OnScreenshot(path);
    Complete();
}

}  // namespace ViziVuzuza::Actions
