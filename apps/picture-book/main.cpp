#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/picture-book/AppOptions.h"
#include "apps/picture-book/DemoCanvas.h"
#include "apps/picture-book/DemoScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/image/ImageCodec.h"
#include "engine/input/Screen.h"
#include "engine/io/Paths.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/SdlInputPump.h"
#include "player/Player.h"
#include "player/Scene.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "picture-book: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    app::AppOptions options;
    std::string error;
    if (!app::AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "picture-book: %s\n%s", error.c_str(), app::AppOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(app::AppOptions::Usage(), stdout);
        return 0;
    }
    if (!options.dataDir.empty()) engine::Paths::SetPersistentDataPath(options.dataDir);
    if (!options.cacheDir.empty()) engine::Paths::SetTemporaryCachePath(options.cacheDir);
    if (!options.assetsDir.empty()) engine::Paths::SetAssetsPath(options.assetsDir);
    if (const char* backend = std::getenv("PB_RENDER_BACKEND"); backend && options.backend == "gl")
        options.backend = backend;

    auto& render = engine::RenderSystem::Instance();
    render.SetFrameSize(options.width, options.height);
    std::unique_ptr<engine::GlContext> context;
    if (options.backend == "gl") {
        engine::GlContextOptions contextOptions;
        contextOptions.width = options.width;
        contextOptions.height = options.height;
        contextOptions.headless = options.headless;
        context = engine::GlContext::Create(contextOptions, &error);
        if (!context) return Fail(error);
        render.SetBackend(std::make_unique<engine::GlBackend>(context.get(), !options.headless));
    }

    auto& engineLoop = engine::Engine::Instance();
    std::unique_ptr<engine::SdlInputPump> pump;
    if (context) {
        pump = std::make_unique<engine::SdlInputPump>(*context, options.width, options.height);
        pump->onQuit = [&engineLoop] { engineLoop.Quit(); };
        engineLoop.onPollEvents.Add([&pump] {
            if (pump) pump->Pump();
        });
    } else {
        engine::Screen::SetSize(options.width, options.height);
    }
    // A book opens over the first frames; the loop below runs them. The failure is kept for the
    // exit status.
    bool bookFailed = false;
    if (options.demo) {
        if (!options.book.empty()) engine::Log::Warning("picture-book: --demo shows the engine demo; --book is ignored");
        engine::Log::Info("picture-book: showing the engine demo");
        app::DemoScene::Build();
        app::DemoCanvas::Build(options.headless);
    } else {
        const std::string book = options.book.empty() ? std::string(PB_SAMPLE_BOOK_DIR) : options.book;
        engine::Log::Info("picture-book: opening the book at " + book);
        engine::Entity* playerEntity = engine::Entity::Create("Player");
        engine::Entity::DontDestroyOnLoad(playerEntity);
        auto* player = playerEntity->AddBehaviour<ViziVuzuza::Player>();
        player->Load(
            "picture-book", book,
            [player, book] {
                ViziVuzuza::Scene* scene = player->GetCurrentScene();
                engine::Log::Info("picture-book: opened the book at " + book + ", showing " +
                                  (scene ? scene->entity()->name : std::string("no scene")));
            },
            [&bookFailed, book, player](ViziVuzuza::Player::Error) {
                bookFailed = true;
                const std::string& reason = player->lastError;
                engine::Log::Error("picture-book: cannot open the book at " + book + ": " +
                                   (reason.empty() ? std::string("the book could not be read") : reason));
            });
    }

    const int frames = options.frames.value_or(options.headless ? 120 : 0);
    if (options.headless) {
        // A stepped clock: the same frames every run, as fast as the machine draws them.
        for (int n = 0; n < frames && !engineLoop.quitRequested(); ++n) engineLoop.Step(1.0f / 60.0f);
    } else {
        engineLoop.targetFrameRate = 60;
        engineLoop.Run(frames);
    }

    std::string shot = options.screenshot;
    if (shot.empty() && options.headless) shot = engine::Paths::temporaryCachePath() + "/screenshot-run.png";
    int status = 0;
    if (!shot.empty()) {
        std::error_code ec;
        const auto parent = std::filesystem::path(shot).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (engine::ImageCodec::WritePng(render.ReadFrame(engine::TextureFormat::RGB24), shot))
            std::printf("screenshot: %s\n", std::filesystem::absolute(shot).c_str());
        else
            status = Fail("could not write " + shot);
    }
    if (bookFailed && status == 0) status = 1;
    engineLoop.Reset();
    render.SetBackend(nullptr);
    pump.reset();
    context.reset();
    return status;
}
