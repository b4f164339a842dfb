/*
 * Runs the splash as a coroutine that checks the video player once a frame and reaches Finish on
 * each path, played or not. Finish hands over just once.
 */
#include "store/shell/Splash.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/video/VideoPlayer.h"
#include "store/shell/GoNextScene.h"

void Splash::Start() { StartRoutine(Run()); }

engine::Routine Splash::Run() {
    if (!videoPlayer) {
        engine::Log::Error("Splash has no video player; the app goes on without its splash");
        Finish();
        co_return;
    }
    bool failed = false;
    // Subscribed before Prepare so that an early error is seen. The handler writes to a local of
    // the coroutine; the subscription is declared after that local and so is destroyed first.
    engine::EventSubscription onError =
        videoPlayer->errorReceived.Subscribe([&failed](engine::VideoPlayer&, const std::string&) { failed = true; });
    videoPlayer->isLooping = false;
    videoPlayer->SetUrl(androidSplashClip);
    videoPlayer->Prepare();
    while (!videoPlayer->isPrepared() && !failed) co_await engine::NextFrame{};
    if (!failed) {
        videoPlayer->Play();
        co_await engine::Seconds{kShowPlaneDelay};
        if (videoPlane && !failed) videoPlane->SetActive(true);
        while (videoPlayer->isPlaying() && !failed) co_await engine::NextFrame{};
    }
    if (failed) engine::Log::Warning("The splash video did not play (" + videoPlayer->lastError() + "); starting without it");
    Finish();
}

void Splash::Finish() {
    if (finished_) return;
    finished_ = true;
    if (next) next();
    else GoNextScene::LoadNext();
}
