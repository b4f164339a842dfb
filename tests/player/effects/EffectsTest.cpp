/*
 * Steps the scene switch effects through their three phases and checks what they show, when they
 * report completion and when input is turned off. Phase callbacks and input changes write to one
 * shared trace, so a single string comparison covers both their presence and their order. Time
 * moves in fixed steps through the engine, which makes the tweens repeatable. The first group
 * covers the plain effect and the fade; the second builds a page curl overlay by hand and runs the
 * forward and backward curls on it.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/image/TextureFormat.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tween.h"
#include "player/AudioManager.h"
#include "player/Scene.h"
#include "player/components/CameraComponent.h"
#include "player/effects/BaseEffect.h"
#include "player/effects/PageFlip.h"
#include "player/effects/ScreenFadeEffect.h"
#include "player/effects/ScreenFlip.h"
#include "player/effects/ScreenFlipEffect.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace ViziVuzuza;
using PlayerTest::Trace;

// The effects on the switch's object, stepped frame by frame as the switch would drive them.
class Effects : public PlayerTest::Fixture {
protected:
    // Seconds per step. The expected times below are multiples of it, so changing it shifts what
    // the checks see.
    static constexpr float Frame = 0.05f;
    // Progress of the fade in one step, 0.05 / 0.5 = 0.1, plus a little for rounding; used as
    // tolerance because a tween lags by up to a frame.
    static constexpr float OneFrameOfFade = Frame / ScreenFadeEffect::Duration + 1e-4f;

    void SetUp() override {
        Fixture::SetUp();
        switchObject = engine::Entity::Create("SceneSwitch");
        // Given a RectTransform because the fade hangs a stretched rectangle below it.
        overlay = engine::Entity::Create<engine::RectTransform>("HUD");
        // The tween driver of a running app: in place and started before the first phase.
        TweenDriver::Ensure();
        engine::Engine::Instance().Step(Frame);
    }

    // Adds the effect to the switch object and wires what the switch would otherwise supply. Input
    // changes go to the trace, where a null scene reads "input off". Scenes, direction and overlay
    // are left to the test.
    template <class T>
    T* Effect() {
        T* effect = switchObject->AddBehaviour<T>();
        effect->player = player;
        effect->setGlobalRaycasterScene = [this](Scene* scene) { trace.Add(scene ? "input on" : "input off"); };
        return effect;
    }

    // Steps whole frames until `seconds` have passed.
    void Run(float seconds) {
        // The small margin absorbs float drift: 0.25 takes five steps even if the summed time ends
        // just below 0.25, where a bare comparison would add a sixth.
        for (float t = 0; t < seconds - 1e-4f; t += Frame) engine::Engine::Instance().Step(Frame);
    }
    // The name is captured by value, since the callback can fire many frames after this call has
    // returned.
    BaseEffect::Callback Done(std::string name) {
        return [this, name] { trace.Add(name + " done"); };
    }
    // The phases in the order the switch calls them, each starting when the one before completed.
    void RunPhases(BaseEffect* effect) {
        // With an effect that completes at once the whole chain runs inside this call; with a
        // timed one it returns early and the remaining phases need Run.
        effect->PreProcess([this, effect] {
            trace.Add("pre done");
            effect->Process([this, effect] {
                trace.Add("middle done");
                effect->PostProcess([this] { trace.Add("post done"); });
            });
        });
    }

    engine::Entity* switchObject = nullptr;
    engine::Entity* overlay = nullptr;
};

// The baseline for the other effects: no frame is stepped, input goes off before the last
// completion is reported, and both scene pointers are cleared by the end. An effect that is used
// again has to be given its scenes anew.
TEST_F(Effects, PlainEffectCompletesEveryPhaseWithinTheCall) {
    auto* effect = Effect<BaseEffect>();
    Scene a, b;
    effect->oldScene = &a;
    effect->newScene = &b;
    EXPECT_FALSE(effect->ObjectsRevealingRequired());
    RunPhases(effect);
    EXPECT_EQ(trace.Take(), "pre done, middle done, input off, post done");
    EXPECT_EQ(effect->oldScene, nullptr);
    EXPECT_EQ(effect->newScene, nullptr);
}

// The two halves differ in when they report. The fade to black reports after it has finished, so
// the exchange is hidden; the fade back reports at its start, so the overlay outlives the switch
// and has to remove itself.
TEST_F(Effects, FadeTurnsBlackInHalfASecondThenExchangesAndFadesBackWhileTheSwitchEnds) {
    auto* fade = Effect<ScreenFadeEffect>();
    fade->overlay = overlay;
    fade->PreProcess(Done("pre"));
    ASSERT_NE(fade->go(), nullptr);
    EXPECT_EQ(fade->go()->name, "ScreenFade");
    EXPECT_EQ(fade->go()->parent(), overlay);
    auto* rt = fade->go()->transformAs<engine::RectTransform>();
    EXPECT_EQ(rt->anchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rt->anchorMax(), engine::Vector2(1, 1));
    // Anchored to the full parent and pushed one unit past each edge, so the black reaches beyond
    // the overlay's border.
    EXPECT_EQ(rt->offsetMin(), engine::Vector2(-1, -1));
    EXPECT_EQ(rt->offsetMax(), engine::Vector2(1, 1));
    // Clear at first, so creating the overlay does not darken the screen by itself.
    EXPECT_EQ(fade->image()->color(), engine::Color(0, 0, 0, 0));
    EXPECT_TRUE(Tween::IsRunning(std::vector<std::string>{"fade"}));

    // A tween shows each frame the progress it had reached before the frame: within one frame.
    Run(0.25f);
    EXPECT_NEAR(fade->image()->color().a, 0.5f, OneFrameOfFade) << "half black at half time";
    // Brings the fade to 0.45 s, just short of its half second; the next 0.1 s carries it past the
    // end with a frame to spare for the lag.
    Run(0.2f);
    EXPECT_EQ(trace.Take(), "");
    Run(0.1f);
    EXPECT_EQ(fade->image()->color().a, 1.0f);
    EXPECT_EQ(trace.Take(), "pre done");

    fade->Process(Done("middle"));
    EXPECT_EQ(trace.Take(), "middle done") << "the exchange happens behind the black at once";
    fade->PostProcess(Done("post"));
    EXPECT_EQ(trace.Take(), "input off, post done") << "the switch ends as the fade back begins";
    Run(0.25f);
    ASSERT_NE(fade->image(), nullptr);
    EXPECT_NEAR(fade->image()->color().a, 0.5f, OneFrameOfFade);
    // 0.6 s since the fade back began, again half a second and some spare frames.
    Run(0.35f);
    EXPECT_EQ(fade->go(), nullptr) << "the black overlay goes when the fade back ends";
    EXPECT_EQ(overlay->childCount(), 0);
    EXPECT_EQ(trace.Take(), "");
}

// The second fade arrives 0.2 s into the fade back. It must end the old tween and drop its
// overlay, or two tweens would work against each other on the screen.
TEST_F(Effects, FadeRequestedDuringTheFadeBackStartsFreshFromClear) {
    auto* fade = Effect<ScreenFadeEffect>();
    fade->overlay = overlay;
    fade->PreProcess(Done("pre 1"));
    // Lets the first fade finish, so its completion is in the trace before the fade back begins.
    Run(0.6f);
    fade->PostProcess(Done("post 1"));
    Run(0.2f);
    engine::Entity* first = fade->go();
    fade->PreProcess(Done("pre 2"));
    ASSERT_NE(fade->go(), nullptr);
    EXPECT_NE(fade->go(), first) << "the fading overlay is replaced";
    EXPECT_EQ(fade->image()->color().a, 0.0f);
    Run(0.6f);
    // "post 1 done" is there although its fade was cut short, because the fade back reports when
    // it begins.
    EXPECT_EQ(trace.Take(), "pre 1 done, input off, post 1 done, pre 2 done");
    // A leftover overlay from the first fade would make this 2.
    EXPECT_EQ(overlay->childCount(), 1);
    EXPECT_EQ(fade->image()->color().a, 1.0f) << "the stopped fade back no longer lightens the screen";
}

// An interrupted fade drops its callback instead of calling it early or late. Whoever starts a
// second fade must not wait for the first one's completion.
TEST_F(Effects, FadeInStoppedByANewFadeNeverReportsItsCompletion) {
    auto* fade = Effect<ScreenFadeEffect>();
    fade->PreProcess(Done("pre 1"));
    Run(0.2f);
    fade->PreProcess(Done("pre 2"));
    // Twice the fade's length, so a late report from the first fade would have time to appear.
    Run(1.0f);
    EXPECT_EQ(trace.Take(), "pre 2 done");
}

// No overlay is set here, yet the switch still gets its completions in the usual order and the
// fade leaves no object behind.
TEST_F(Effects, FadeWithoutOverlayStillTimesItsPhases) {
    auto* fade = Effect<ScreenFadeEffect>();
    RunPhases(fade);
    Run(0.6f);
    EXPECT_EQ(trace.Take(), "pre done, middle done, input off, post done");
    Run(0.6f);
    EXPECT_EQ(fade->go(), nullptr);
}

// Without the curl overlay in the scene neither direction waits for a frame: the trace is complete
// as soon as RunPhases returns, just as with the plain effect.
TEST_F(Effects, PageCurlWithoutScreenFlipObjectBehavesAsThePlainEffect) {
    auto* flip = Effect<ScreenFlipEffect>();
    for (SwitchDirection direction : {SwitchDirection::Forward, SwitchDirection::Backward}) {
        flip->direction = direction;
        RunPhases(flip);
        EXPECT_EQ(trace.Take(), "pre done, middle done, input off, post done");
    }
}

// The curl overlay as the host's engine scene holds it.
class PageCurl : public Effects {
protected:
    // Builds the curl overlay by hand: a camera, a forward page, a backward page with an image
    // under it, and a sound. The effect is created last, when the object it looks up is already
    // there.
    void SetUp() override {
        Effects::SetUp();
        // A small known size; the captured texture and the render texture are expected to match
        // it.
        engine::Screen::SetSize(320, 180);
        root = engine::Entity::Create("ScreenFlip");
        screenFlip = root->AddBehaviour<ScreenFlip>();
        screenFlip->player = player;
        engine::Entity* cameraObject = engine::Entity::Create("RenderCamera", root);
        screenFlip->renderCamera = cameraObject->AddBehaviour<engine::Camera>();
        forwardParent = engine::Entity::Create<engine::RectTransform>("Forward", root);
        screenFlip->forward = engine::Entity::Create<engine::RectTransform>("Page", forwardParent)->AddBehaviour<PageFlip>();
        backwardParent = engine::Entity::Create<engine::RectTransform>("Backward", root);
        screenFlip->backward = engine::Entity::Create<engine::RectTransform>("Page", backwardParent)->AddBehaviour<PageFlip>();
        screenFlip->backwardImage = engine::Entity::Create<engine::RectTransform>("Under", backwardParent)->AddBehaviour<engine::RawImage>();
        auto* sound = engine::Entity::Create("FlipSound", root)->AddBehaviour<engine::AudioSource>();
        // 44100 samples at 44100 Hz make one second of sound, long enough to be still playing when
        // the tests look shortly after the curl begins.
        sound->SetClip(engine::AudioClip::Create("flip", 44100, 1, 44100, false));
        screenFlip->flipSound = sound;
        // Hidden to begin with, so a visible overlay later can only be the effect's doing.
        for (engine::Entity* e : {cameraObject, forwardParent, backwardParent}) e->SetActive(false);
        effect = Effect<ScreenFlipEffect>();
        effect->oldScene = &oldScene;
        effect->newScene = &newScene;
    }
    void TearDown() override {
        // The size is global state and would otherwise carry over into later tests.
        engine::Screen::Reset();
        Effects::TearDown();
    }
    // The camera and one of the two pages must both be active, as neither shows a curl without the
    // other.
    bool OverlayShown() const {
        return screenFlip->renderCamera->entity()->activeSelf() &&
               (forwardParent->activeSelf() || backwardParent->activeSelf());
    }

    engine::Entity* root = nullptr;
    ScreenFlip* screenFlip = nullptr;
    engine::Entity* forwardParent = nullptr;
    engine::Entity* backwardParent = nullptr;
    ScreenFlipEffect* effect = nullptr;
    Scene oldScene, newScene;
};

// The page's Time runs from 0.1 to 0.81 in 0.75 s after a delay of 0.1 s, so the middle phase ends
// about 0.85 s after it starts. Before that the page lies flat at 0 with the captured screen on
// it.
TEST_F(PageCurl, ForwardCurlCapturesAtFrameEndThenCurlsFor075sAfterATenthOfASecond) {
    effect->direction = SwitchDirection::Forward;
    effect->PreProcess(Done("pre"));
    EXPECT_EQ(effect->screenFlip(), screenFlip);
    EXPECT_EQ(trace.Take(), "") << "the capture waits for the end of the frame";
    // The capture happens at the end of this frame, and only then does the first phase complete.
    engine::Engine::Instance().Step(Frame);
    EXPECT_EQ(trace.Take(), "pre done");
    ASSERT_NE(screenFlip->texture(), nullptr);
    EXPECT_EQ(screenFlip->texture()->width(), 320);
    EXPECT_EQ(screenFlip->texture()->height(), 180);
    EXPECT_EQ(screenFlip->texture()->format(), engine::TextureFormat::RGB24);
    EXPECT_EQ(screenFlip->forward->texture(), screenFlip->texture());
    EXPECT_EQ(screenFlip->forward->Time(), 0.0f);
    EXPECT_TRUE(OverlayShown());
    EXPECT_TRUE(forwardParent->activeSelf());
    EXPECT_FALSE(backwardParent->activeSelf());

    effect->Process(Done("middle"));
    // Half of the delay; the step after it starts the curl and the sound together.
    Run(0.05f);
    EXPECT_FALSE(screenFlip->flipSound->isPlaying()) << "the sound comes with the curl, after the delay";
    Run(0.05f);
    EXPECT_TRUE(screenFlip->flipSound->isPlaying());
    EXPECT_EQ(screenFlip->forward->Time(), 0.1f) << "the curl starts at 0.1";
    Run(0.1f);
    EXPECT_GT(screenFlip->forward->Time(), 0.1f);
    // The upper bound is a linear run after 0.1 s: 0.1 + 0.71 * 0.1333, about 0.195. The page may
    // lag behind that line but not pass it.
    EXPECT_LT(screenFlip->forward->Time(), 0.1f + 0.71f * (0.1f / 0.75f) + 1e-4f);
    // 0.75 s into the phase, which is still short of 0.85; the following 0.2 s goes past it.
    Run(0.55f);
    EXPECT_EQ(trace.Take(), "");
    Run(0.2f);
    EXPECT_EQ(trace.Take(), "middle done");
    EXPECT_NEAR(screenFlip->forward->Time(), 0.81f, 1e-5f);
    EXPECT_EQ(screenFlip->texture(), nullptr) << "the capture goes when the curl ends";
    EXPECT_TRUE(OverlayShown()) << "the curled page stays until the switch uncovers";

    effect->PostProcess(Done("post"));
    EXPECT_EQ(trace.Take(), "input off, post done");
    EXPECT_FALSE(screenFlip->renderCamera->entity()->activeSelf());
    EXPECT_FALSE(forwardParent->activeSelf());
}

// Going back, the curling page carries the new scene and the image under it the old screen. The
// scene's camera is lent a render texture for the first few frames and then returned to the
// screen, while the curl goes on with the last picture drawn.
TEST_F(PageCurl, BackwardCurlDrawsTheNewSceneIntoThePageForThreeFramesOnly) {
    engine::Entity* sceneCameraObject = engine::Entity::Create("PageCamera");
    auto* cameraComponent = sceneCameraObject->AddBehaviour<Components::CameraComponent>();
    auto* pageCamera = sceneCameraObject->AddBehaviour<engine::Camera>();
    cameraComponent->renderCamera = pageCamera;
    // The effect reaches the camera it redirects through the new scene, so this link must be set
    // before the first phase.
    newScene.sceneCamera = cameraComponent;
    effect->direction = SwitchDirection::Backward;

    effect->PreProcess(Done("pre"));
    engine::Engine::Instance().Step(Frame);
    EXPECT_EQ(trace.Take(), "pre done");
    engine::RenderTexture* target = screenFlip->renderTexture();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->width(), 320);
    EXPECT_EQ(target->depth(), 0);
    EXPECT_EQ(pageCamera->targetTexture(), target);
    EXPECT_EQ(screenFlip->backward->texture(), target);
    // The page waits at 1 and then runs from 0.81 down to 0.1, the forward curl in reverse.
    EXPECT_EQ(screenFlip->backward->Time(), 1.0f);
    EXPECT_EQ(screenFlip->backwardImage->texture(), screenFlip->texture());
    EXPECT_TRUE(backwardParent->activeSelf());
    EXPECT_FALSE(forwardParent->activeSelf());

    effect->Process(Done("middle"));
    // Uses up the delay, so the frame count below starts together with the curl.
    Run(0.1f);
    const int frame0 = engine::Time::renderedFrameCount();  // the curl has just started
    // With one rendered frame per step the body checks differences 0 to 3 and the loop leaves at
    // 4, where the camera must have let go of the texture.
    while (engine::Time::renderedFrameCount() - frame0 <= 3) {
        EXPECT_EQ(pageCamera->targetTexture(), target) << engine::Time::renderedFrameCount() - frame0;
        engine::Engine::Instance().Step(Frame);
    }
    EXPECT_EQ(pageCamera->targetTexture(), nullptr) << "the live scene draws on the screen again";
    // Three frames of progress (0.2 of the curl): eased out, the page is ahead of a linear curl.
    EXPECT_LT(screenFlip->backward->Time(), 0.81f - 0.71f * 0.2f);
    EXPECT_GT(screenFlip->backward->Time(), 0.1f);
    EXPECT_EQ(screenFlip->backwardSceneCamera(), nullptr);
    Run(0.75f);
    EXPECT_EQ(trace.Take(), "middle done");
    EXPECT_NEAR(screenFlip->backward->Time(), 0.1f, 1e-5f);
    // Both textures go when the curl ends, not when the overlay is hidden in the last phase.
    EXPECT_EQ(screenFlip->renderTexture(), nullptr);
    EXPECT_EQ(screenFlip->texture(), nullptr);
    effect->PostProcess(Done("post"));
    EXPECT_EQ(trace.Take(), "input off, post done");
    EXPECT_FALSE(backwardParent->activeSelf());
}

// The flip is heard only if there is an old scene to turn away from and sound effects are on. Both
// silent cases still run through the same phases.
TEST_F(PageCurl, FirstPageAndMutedSoundEffectsCurlSilently) {
    struct Case {
        const char* name;
        bool oldScene;
        bool soundFX;
        bool plays;
    };
    for (const Case& c : {Case{"first page", false, true, false}, Case{"sound effects off", true, false, false},
                          Case{"page turn", true, true, true}}) {
        SCOPED_TRACE(c.name);
        // Clears whatever an earlier run may have left playing, so isPlaying speaks for the
        // current case.
        screenFlip->flipSound->Stop();
        player->audioManager->Set(AudioManager::SoundFX, c.soundFX);
        player->audioManager->SetSoundFXVolume(0.4f);
        effect->direction = SwitchDirection::Forward;
        // Set again for each run, because a finished effect may have dropped its scenes, as the
        // plain one does.
        effect->oldScene = c.oldScene ? &oldScene : nullptr;
        effect->newScene = &newScene;
        RunPhases(effect);
        // One frame for the capture and 0.1 s of delay have passed by then, so a sound that is due
        // has started.
        Run(0.2f);
        EXPECT_EQ(screenFlip->flipSound->isPlaying(), c.plays);
        if (c.plays) {
            EXPECT_NEAR(screenFlip->flipSound->volume(), 0.4f, 1e-6f);
        }
        // One second in all, which covers the capture frame, the delay and the 0.75 s curl.
        Run(0.8f);
        EXPECT_EQ(trace.Take(), "pre done, middle done, input off, post done");
    }
}

}  // namespace
