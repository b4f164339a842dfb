// The shell's busy indicators, blocking screens, progress bar, music and button sound, the animator
// of its drawn characters, and the popups built on the store popup base, on a clock the test steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/platform/Localization.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "foundation/tween/Tween.h"
#include "store/shell/AlertPopup.h"
#include "store/shell/AnimateDotsCommand.h"
#include "store/shell/Animator.h"
#include "store/shell/AuthenticationView.h"
#include "store/shell/BackgroundMusic.h"
#include "store/shell/ButtonSound.h"
#include "store/shell/DotsAnimator.h"
#include "store/shell/ExitAnimation.h"
#include "store/shell/ForParentsPopup.h"
#include "store/shell/LanguagesPoup.h"
#include "store/shell/Mail.h"
#include "store/shell/PopupsController.h"
#include "store/shell/Preloader.h"
#include "store/shell/PrivacyPolicyAlert.h"
#include "store/shell/ProcessingScreen.h"
#include "store/shell/ProgressBar.h"
#include "store/shell/SettingsPopup.h"
#include "store/shell/misc/LoadingScreen.h"
#include "tests/store/StoreTestSupport.h"

namespace {

using DotsAnimations::AnimateDotsCommand;
using DotsAnimations::Dots;

// The shell's user state and settings up, frames of 1/60 s.
class ShellWidgets : public StoreTest::StoreFixture {
protected:
    // The base fixture is set up before Start, and each test then finds user and preferences ready
    // to use.
    void SetUp() override {
        StoreFixture::SetUp();
        Start();
    }
    // Steps whole frames, so a time that is no multiple of 1/60 s rounds up: 0.25 gives 15 frames,
    // while 0.02 gives 2. The 1e-4 slack absorbs the rounding error that builds up in t, which
    // could otherwise add a frame to an exact multiple.
    void Advance(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) engine::Engine::Instance().Step(1.0f / 60);
    }
    // A row of n dots under a new entity, and that entity.
    engine::Entity* Row(int n, Dots& dots, bool active = true) {
        engine::Entity* row = engine::Entity::Create<engine::RectTransform>("Row");
        // The activity is set before any dot or behaviour is added. A caller that passes false can
        // therefore fill in a behaviour's fields first and choose the moment it comes up.
        row->SetActive(active);
        for (int i = 0; i < n; ++i) {
            engine::Entity* dot = engine::Entity::Create<engine::RectTransform>("Dot", row);
            auto* image = dot->AddBehaviour<engine::UIImage>();
            // The three channels differ, so a change of colour could be told apart from a change
            // of alpha.
            image->SetColor(engine::Color(1, 0.5f, 0, 1));
            dots.emplace_back(image);
        }
        return row;
    }
    static float ScaleOf(const Dots& dots, size_t i) { return dots[i].get()->entity()->transform().localScale().x; }
    static float AlphaOf(const Dots& dots, size_t i) { return dots[i].get()->color().a; }
    // Tweens still running (the registry keeps ended ones until its next step).
    static int RunningTweens() {
        // The loop runs to the count that GetTweens reports and skips entries already marked stop,
        // so a tween ended in this frame is not counted.
        int count = 0, running = 0;
        const auto& entries = Tween::GetTweens(count);
        for (int i = 0; i < count; ++i)
            if (!entries[static_cast<size_t>(i)]->stop) ++running;
        return running;
    }
    // 4410 samples at 44100 Hz make a mono clip of 0.1 s, far shorter than the waits in the music
    // test, so music that is still playing there must have looped.
    static std::shared_ptr<engine::AudioClip> Clip() {
        auto clip = engine::AudioClip::Create("click", 4410, 1, 44100, false);
        clip->SetData(std::vector<float>(4410, 0.1f), 0);
        return clip;
    }
};

// ---- busy dots ----

TEST_F(ShellWidgets, TheDotsWaveBrightensAndSwellsOneDotAfterAnother) {
    Dots dots;
    Row(4, dots);
    // Four dots at phase 0: waves 1, 0.5, 0, 0.5.
    AnimateDotsCommand::ApplyWave(dots, 0, 0, 1, true);
    // The expected scale is 0.5 + 0.75 x wave, so waves 1, 0.5 and 0 give 1.25, 0.875 and 0.5. The
    // expected alpha is the wave itself.
    const float scales[] = {1.25f, 0.875f, 0.5f, 0.875f};
    const float alphas[] = {1, 0.5f, 0, 0.5f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(ScaleOf(dots, i), scales[i], 1e-4f) << "dot " << i;
        EXPECT_NEAR(AlphaOf(dots, i), alphas[i], 1e-4f) << "dot " << i;
        EXPECT_FLOAT_EQ(dots[i].get()->color().r, 1) << "the dot keeps its colour";
    }
    // Running: a quarter cycle on, the brightest dot is the last (phase 0.25 + 3/4 = 1).
    engine::Entity* row = dots[0].get()->entity()->transform().parent()->entity();
    auto* preloader = row->AddBehaviour<Preloader>();
    preloader->dots = dots;
    // The preloader was added to an active row before it had its dots. Switching it off and on
    // gives it an enable that finds them.
    preloader->SetEnabled(false);
    preloader->SetEnabled(true);
    // One cycle lasts a second, so this is a quarter of it. Dot 1 is then at phase 0.25 + 1/4 =
    // 0.5, the dark end of the wave, opposite the last dot. A frame more or less shifts either
    // alpha by far less than the 0.05 allowed.
    Advance(0.25f);
    EXPECT_NEAR(AlphaOf(dots, 3), 1, 0.05f);
    EXPECT_NEAR(AlphaOf(dots, 1), 0, 0.05f);
    // Only the entity is switched off here, not the behaviour, so the preloader has to stop its
    // tween when its object goes inactive.
    row->SetActive(false);
    EXPECT_FALSE(preloader->running()) << "the dots stop with their object";
}

// Each type is switched on and off five times with a short run in between, then left on. A tween
// that outlived its switch-off would show up as a second running one.
TEST_F(ShellWidgets, ADotsAnimatorSwitchedOnAndOffOftenRunsOneTweenInTheWayItsTypeSays) {
    struct Case {
        DotsAnimator::AnimationType type;
        bool turns, swells;
    };
    for (const Case& c : {Case{DotsAnimator::AnimationType::Scale, false, true}, Case{DotsAnimator::AnimationType::Rotate, true, false},
                          Case{DotsAnimator::AnimationType::Alpha, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Tweens left from the previous case would spoil the count below, so each case starts from
        // an empty registry.
        Tween::Clear();
        Dots dots;
        // The row starts inactive so that the animator has its dots and its type before it first
        // comes up.
        engine::Entity* row = Row(3, dots, false);
        auto* animator = row->AddBehaviour<DotsAnimator>();
        animator->dots = dots;
        animator->animationType = c.type;
        for (int i = 0; i < 5; ++i) {
            row->SetActive(true);
            Advance(0.05f);
            row->SetActive(false);
        }
        row->SetActive(true);
        EXPECT_EQ(RunningTweens(), 1);
        // A full turn takes a second, so 0.25 s is 90 degrees. Clockwise is negative around z, and
        // adding 360 before fmod makes -90 and 270 both read as 270. The tolerance of 6 degrees is
        // one frame of turning.
        Advance(0.25f);
        const float z = dots[1].get()->entity()->transform().localEulerAngles().z;
        if (c.turns) EXPECT_NEAR(std::fmod(z + 360, 360), 270, 6) << "a quarter turn, clockwise";
        else EXPECT_NEAR(z, 0, 1e-3f);
        // Compared as two booleans, so it checks both ways: the Scale type must have moved the dot
        // away from size 1, and the other two must have left it there.
        EXPECT_EQ(std::abs(ScaleOf(dots, 1) - 1) > 1e-3f, c.swells);
        engine::Entity::Destroy(row);
        Advance(0.02f);
    }
}

// ---- blocking screens ----

TEST_F(ShellWidgets, ABlockingScreenShownTwiceGoesWithOneHideAndKeepsHandsOffMeanwhile) {
    engine::Entity* input = engine::Entity::Create("Input");
    auto* events = input->AddBehaviour<engine::EventSystem>();
    // The event system gets some frames to become the current one. The assertion after it matters
    // because the later checks on input read this very object.
    Advance(0.02f);
    ASSERT_EQ(engine::EventSystem::current(), events);
    engine::Entity* object = engine::Entity::Create<engine::RectTransform>("Processing");
    object->SetActive(false);
    auto* screen = object->AddBehaviour<Dromet::ProcessingScreen>();
    auto* group = object->AddBehaviour<engine::CanvasGroup>();
    // With a canvas group set, the screen fades by alpha, so the callback of Show waits for the
    // end of the fade. The second half of the test covers the path without a group.
    screen->canvasGroup = engine::Handle<engine::CanvasGroup>(group);
    int first = 0, second = 0;
    screen->Show([&] { ++first; });
    EXPECT_TRUE(object->activeSelf());
    EXPECT_FALSE(events->enabled()) << "no taps while it is up";
    // This comes while the first fade is still running. The second caller is answered at once, the
    // first still has to wait, and the fade is not started anew.
    screen->Show([&] { ++second; });
    EXPECT_EQ(second, 1) << "a second show completes at once";
    EXPECT_EQ(first, 0);
    Advance(0.3f);
    EXPECT_EQ(first, 1);
    EXPECT_NEAR(group->alpha(), 1, 1e-3f);
    // Two shows count as one, which is why the single Hide below is enough to take the screen down
    // and give input back.
    EXPECT_EQ(screen->visibleCounter(), 1);
    screen->Hide(0.25f, 0);
    // 0.3 s covers the 0.25 s fade. The object is switched off only when the fade is over.
    Advance(0.3f);
    EXPECT_FALSE(object->activeSelf());
    EXPECT_TRUE(events->enabled());
    EXPECT_EQ(screen->visibleCounter(), 0);
    screen->Hide(0.25f, 0);  // not up: nothing
    EXPECT_EQ(screen->visibleCounter(), 0);

    // Without a canvas group it comes and goes at once, with the same input switching.
    engine::Entity* plain = engine::Entity::Create<engine::RectTransform>("Plain");
    plain->SetActive(false);
    // No canvas group is given, so nothing is faded, and the checks follow Show and Hide directly
    // without any frame in between.
    auto* blocking = plain->AddBehaviour<BookStore::Misc::LoadingScreen>();
    bool shown = false;
    blocking->Show([&] { shown = true; });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_FALSE(events->enabled());
    blocking->Hide();
    EXPECT_FALSE(plain->activeSelf());
    EXPECT_TRUE(events->enabled());
}

// ---- progress ----

TEST_F(ShellWidgets, TheProgressBarReadsWholePercentsAndNeverShowsLessThanItsMinimum) {
    engine::Entity* bar = engine::Entity::Create<engine::RectTransform>("Bar");
    auto* slider = bar->AddBehaviour<engine::Slider>();
    auto* text = bar->AddBehaviour<engine::Text>();
    auto* progress = bar->AddBehaviour<ProgressBar>();
    progress->progressSlider = engine::Handle<engine::Slider>(slider);
    progress->progressText = engine::Handle<engine::Text>(text);
    struct Case {
        float value;
        const char* text;
        float slider;
    };
    // The minimum applies to the slider only: at 0.05 the text says 5% while the bar stands at
    // 0.1. Percents are cut off, not rounded, so 0.999 reads 99% and 100% appears only when the
    // work is complete.
    for (const Case& c : {Case{0.05f, "5%", 0.1f}, Case{0.5f, "50%", 0.5f}, Case{0.999f, "99%", 0.999f}, Case{1, "100%", 1}}) {
        progress->Apply(c.value);
        EXPECT_EQ(text->text(), c.text) << c.value;
        EXPECT_NEAR(slider->value(), c.slider, 1e-4f) << c.value;
    }
    // Sets the starting point, because the cases above left the bar at 1 and SetProgress moves on
    // from the present value.
    progress->Apply(0);
    bool done = false;
    progress->SetProgress(1, [&] { done = true; }, 1.0f);
    Advance(0.5f);
    EXPECT_NEAR(progress->progress, 0.5f, 0.03f) << "linear, so the number reads as work done";
    EXPECT_FALSE(done);
    // Together with the first half this makes 1.05 s, just past the duration of 1 s, so the
    // callback must have run by now.
    Advance(0.55f);
    EXPECT_TRUE(done);
    EXPECT_EQ(text->text(), "100%");
}

// ---- sounds ----

TEST_F(ShellWidgets, TheStoreMusicFadesInFollowsTheMusicVolumeAtOnceAndFadesOut) {
    engine::Entity* object = engine::Entity::Create("Music");
    auto* music = object->AddBehaviour<BackgroundMusic>();
    music->audioClip = Clip();
    music->preferences = preferences;
    // The setting is in place before Play, so the fade heads for 0.8 and not for a default.
    preferences->SetMusicVolume(0.8f);
    music->Play();
    ASSERT_TRUE(music->audioSource);
    EXPECT_TRUE(music->audioSource->loop());
    EXPECT_NEAR(music->audioSource->volume(), 0, 1e-3f);
    Advance(0.25f);
    EXPECT_NEAR(music->audioSource->volume(), 0.4f, 0.05f) << "half way in: 0.8 x 0.5";
    // No frame is stepped before the next check, so the new setting must reach the source within
    // this call. The field music->volume is the fade from 0 to 1, not the setting: about 0.5 here,
    // which makes the source about 0.2.
    preferences->SetMusicVolume(0.4f);
    EXPECT_NEAR(music->audioSource->volume(), 0.4f * music->volume, 1e-4f) << "at once, times the fade";
    // The fade takes half a second and 0.55 s have now passed, so its factor is 1. The source is
    // at 0.4 again, but this time as 0.4 x 1 instead of 0.8 x 0.5.
    Advance(0.3f);
    EXPECT_NEAR(music->audioSource->volume(), 0.4f, 1e-3f);
    EXPECT_TRUE(music->audioSource->isPlaying());
    // Stop fades out first and halts the source at the end of the fade, so the check needs the
    // wait of 0.55 s.
    music->Stop();
    Advance(0.55f);
    EXPECT_FALSE(music->audioSource->isPlaying());
    EXPECT_NEAR(music->volume, 0, 1e-3f);
}

TEST_F(ShellWidgets, AButtonClickPlaysAtTheSoundEffectVolumeOfTheSettings) {
    engine::Entity* holder = engine::Entity::Create("Holder");
    auto* keeper = holder->AddBehaviour<ButtonSound>();
    engine::Entity* button = engine::Entity::Create("Button");
    auto* sound = button->AddBehaviour<ButtonSound>();
    // The parent supplies the object to play on, while the clip comes from the button's own sound:
    // the keeper is given none.
    sound->parent = keeper;
    // Playing without a clip must return before an audio source is added, so the holder stays
    // without one.
    sound->Play();
    EXPECT_FALSE(holder->GetBehaviour<engine::AudioSource>()) << "no clip, no sound";
    sound->audioClip = Clip();
    preferences->SetSoundFXVolume(0.3f);
    sound->Play();
    // The source was not added by the test. Play puts it on the holder when there is something to
    // play.
    engine::AudioSource* source = holder->GetBehaviour<engine::AudioSource>();
    ASSERT_TRUE(source) << "it plays on the parent's object";
    EXPECT_NEAR(source->volume(), 0.3f, 1e-4f);
    EXPECT_FALSE(button->GetBehaviour<engine::AudioSource>());
}

// ---- the animator ----

TEST_F(ShellWidgets, TheAnimatorMovesBetweenNamedStatesOnItsBoolsAndWhenAStateEnds) {
    engine::Entity* face = engine::Entity::Create("Face");
    auto* animator = face->AddBehaviour<Animator>();
    // The samplers add a name only when it differs from the last one, so the list holds the
    // changes of state and not every frame. Only the Idle sampler checks for an empty list. The
    // others call back() straight away, which is valid because Idle runs first.
    std::vector<std::string> seen;
    float sadness = 0;
    animator->AddState({"Idle", 1.0f, true, [&](float) {
                            if (seen.empty() || seen.back() != "Idle") seen.push_back("Idle");
                        }});
    // The sampler receives the fraction of the state that has played, not seconds: 0.25 s into a
    // state of 0.5 s gives 0.5.
    animator->AddState({"Sad", 0.5f, false, [&](float t) {
                            sadness = t;
                            if (seen.back() != "Sad") seen.push_back("Sad");
                        }});
    animator->AddState({"Sulk", 2.0f, true, [&](float) {
                            if (seen.back() != "Sulk") seen.push_back("Sulk");
                        }});
    // The fields are from, to, the bool's name and the value it must have. An empty from means any
    // state. An empty bool name, as in the next line, means the move is made when the from state
    // has played to its end. Sad is the name of both a state and a bool here.
    animator->AddTransition({"", "Sad", "Sad", true});
    animator->AddTransition({"Sad", "Sulk", "", true});
    animator->AddTransition({"", "Idle", "Sad", false});
    EXPECT_EQ(animator->currentState(), "Idle") << "the first state plays from the start";
    // Idle lasts 1 s, so 1.5 s carries it past its end. It has no plain transition of its own and
    // starts over.
    Advance(1.5f);
    EXPECT_EQ(animator->currentState(), "Idle") << "it loops";
    animator->SetBool("Sad", true);
    EXPECT_TRUE(animator->GetBool("Sad"));
    Advance(0.25f);
    EXPECT_EQ(animator->currentState(), "Sad");
    EXPECT_NEAR(sadness, 0.5f, 0.05f);
    // With the 0.25 s before, Sad has run past its 0.5 s. The bool is still true, yet the
    // transition from any state must not pull Sulk back into Sad.
    Advance(0.3f);
    EXPECT_EQ(animator->currentState(), "Sulk") << "Sad ended and went on by its plain transition";
    // The bool moves the state within the call, with no frame stepped. The new state is also
    // sampled on entry, or the last Idle would be absent from the list below.
    animator->SetBool("Sad", false);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(seen, (std::vector<std::string>{"Idle", "Sad", "Sulk", "Idle"}));
    animator->Play("Nowhere");
    EXPECT_EQ(animator->currentState(), "Idle") << "an unknown state changes nothing";
}

TEST_F(ShellWidgets, TheExitFaceTurnsSadWhenItComesUp) {
    engine::Entity* face = engine::Entity::Create("Face");
    face->SetActive(false);
    auto* animator = face->AddBehaviour<Animator>();
    // A state may have no sampler. The animator then only keeps track of which state it is in.
    animator->AddState({"Idle", 1.0f, true, nullptr});
    animator->AddState({"Sad", 0.5f, false, nullptr});
    animator->AddTransition({"", "Sad", "Sad", true});
    animator->AddTransition({"", "Idle", "Sad", false});
    // The states and transitions exist before the face comes up, so the bool set by the exit
    // animation finds its transition.
    auto* exit = face->AddBehaviour<ExitAnimation>();
    face->SetActive(true);
    Advance(0.05f);
    // Nobody handed the animator over: the exit animation finds it on its own entity.
    EXPECT_EQ(exit->_animator, animator);
    EXPECT_TRUE(animator->GetBool("Sad"));
    EXPECT_EQ(animator->currentState(), "Sad");
}

// ---- the popups ----

TEST_F(ShellWidgets, TheSettingsSlidersWriteTheVolumesTheBookAndTheShellFollow) {
    // The handlers are called directly, without showing the popup, since they need only the
    // preferences.
    BookStore::SettingsPopup settings;
    settings.preferences = preferences;
    int changes = 0;
    engine::EventSubscription counting = preferences->onAudioVolumeChange.Subscribe([&] { ++changes; });
    settings.MusicVolumeChange(0.25f);
    settings.SoundFXVolumeChange(0.75f);
    EXPECT_FLOAT_EQ(preferences->MusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(preferences->SoundFXVolume(), 0.75f);
    // The button sound reads the same preferences through a static call, so no button is needed to
    // see the new volume.
    EXPECT_FLOAT_EQ(ButtonSound::Volume(), 0.75f);
    // Each write raises the event once: one for the music, one for the effects.
    EXPECT_EQ(changes, 2);
}

TEST_F(ShellWidgets, AnAlertShowsItsTranslatedWordsAndRunsItsButtonOnceAfterItHasGone) {
    // The term for the button is left out of the table on purpose, to show the fallback to the
    // term itself.
    engine::Localization::AddLanguage("English", {{"alert/title", "Oops"}, {"alert/text", "No book here"}});
    engine::Localization::SetCurrentLanguage("English");
    BookStore::AlertPopup alert;
    int clicks = 0;
    alert.Show("alert/title", "alert/text", "alert/ok", [&] { ++clicks; });
    EXPECT_EQ(alert.titleText, "Oops");
    EXPECT_EQ(alert.messageText, "No book here");
    EXPECT_EQ(alert.buttonText, "alert/ok") << "an untranslated term shows as itself";
    Advance(0.5f);
    // The press starts the hiding and keeps the action for its end, so the count is still 0 right
    // after it.
    alert.OnButton();
    EXPECT_EQ(clicks, 0) << "not before the popup has gone";
    Advance(0.5f);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(alert.active());
    alert.OnButton();  // hidden: nothing
    Advance(0.5f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ShellWidgets, TheLanguageListMarksTheLanguageInUseOnly) {
    BookStore::LanguagesPoup list;
    for (const char* code : {"en", "de", "ru"}) {
        BookStore::LanguagesPoup::Button entry;
        entry.language = code;
        list.buttons.push_back(entry);
    }
    // One call has to set every button, both the one chosen and those that lose the mark.
    list.MarkCurrent("de", "German");
    ASSERT_TRUE(list.Current());
    EXPECT_EQ(list.Current()->language, "de");
    EXPECT_EQ(list.languageText, "German");
    for (const auto& entry : list.buttons) {
        // The chosen entry has its border on, its tint gone and a darker label, with red at 213
        // against 255. The others must show the reverse.
        const bool current = entry.language == "de";
        EXPECT_EQ(entry.current, current);
        EXPECT_EQ(entry.activeBorder, current);
        EXPECT_FLOAT_EQ(entry.tintAlpha, current ? 0.0f : 1.0f);
        EXPECT_EQ(entry.labelColor.r, current ? 213 : 255) << entry.language;
    }
}

TEST_F(ShellWidgets, TheParentsSectionWritesToUsOpensItsPagesAndClosesAfterTheMail) {
    BookStore::ForParentsPopup section;
    // The three hooks write into one list, so the test sees the order of the calls as well as the
    // calls, and no mail program or browser is started.
    std::vector<std::string> calls;
    section.sendEvent = [&](const std::string& name) { calls.push_back("event " + name); };
    section.openMail = [&] { calls.push_back("mail"); };
    section.openLink = [&](const std::string& link) { calls.push_back("open " + link); };
    section.Show();
    Advance(0.5f);
    // The language page is left open before the second Show, which must go back to the menu
    // although the section is already up.
    section.ShowLanguages(true);
    section.Show();
    EXPECT_FALSE(section.languagesShown) << "it opens on its menu";
    section.OpenPrivacyPolicy();
    section.OpenTerms();
    // The event goes out first and the mail follows. By the end of the wait the section must also
    // have closed, whereas opening the two pages does not close it.
    section.ContactUs();
    Advance(0.5f);
    EXPECT_FALSE(section.active());
    // The expected links are read from the section's own fields, so changing a link there does not
    // break this test.
    EXPECT_EQ(calls, (std::vector<std::string>{"open " + section._privacyOfPolicyLink, "open " + section._termOfUseLink,
                                               "event forparents_writeletter", "mail"}));
}

TEST_F(ShellWidgets, TheContactMailTellsSupportWhoWritesInThreeLines) {
    engine::Localization::AddLanguage("English", {{"Sheet1/translate_of_name", "Garden Walk"},
                                                  {"Sheet1/user_id", "User id"},
                                                  {"Sheet1/name_of_app", "App"},
                                                  {"Sheet1/version_of_app", "Version"}});
    engine::Localization::SetCurrentLanguage("English");
    // The address is set through the returned reference, so it also serves OpenContactUs further
    // down.
    BookStore::Mail::ContactAddress() = "help@example.org";
    const MailMessage mail = BookStore::Mail::ContactUs("42", "1.2.0", "Linux 6.1");
    // Everything after the address is percent-encoded: a space is %20, a colon %3A, a line break
    // %0A and the brackets %28 and %29. Decoded, the body reads "User id: 42", "App: Garden Walk"
    // and "Version: 1.2.0 (Linux 6.1)", each ending in a line break. The subject is the translated
    // name.
    EXPECT_EQ(mail.GetMailRequest(), "mailto:help@example.org?subject=Garden%20Walk&body=User%20id%3A%2042%0A"
                                     "App%3A%20Garden%20Walk%0AVersion%3A%201.2.0%20%28Linux%206.1%29%0A");
    std::string opened;
    BookStore::Mail::opener = [&](const std::string& link) { opened = link; };
    BookStore::Mail::OpenContactUs();
    // The opener is static and its lambda refers to the local string opened, so it must be removed
    // before that string goes out of scope.
    BookStore::Mail::opener = nullptr;
    // Calling rfind with position 0 tests only the beginning of the string. The rest is left open
    // because the id and versions are not passed in by the test this time.
    EXPECT_EQ(opened.rfind("mailto:help@example.org?subject=Garden%20Walk&body=User%20id%3A%20", 0), 0u) << opened;
}

TEST_F(ShellWidgets, ThePrivacyNoticeGoesOnceAcceptedAndShowsItsOfflineCopiesWithoutTheNetwork) {
    BookStore::PrivacyPolicyAlert notice;
    std::vector<std::string> calls;
    bool online = false;
    // The lambda holds online by reference, so setting it later changes the answer without a new
    // hook. The notice must ask at each opening: the same call gives the copy first and the link
    // afterwards.
    notice.internetAvailable = [&] { return online; };
    notice.openLink = [&](const std::string& link) { calls.push_back(link); };
    notice.showTermOfUseView = [&] { calls.push_back("terms copy"); };
    notice.showPrivacyPolicyView = [&] { calls.push_back("privacy copy"); };
    // Start returns whether the notice is to be shown for this user.
    EXPECT_TRUE(notice.Start(*user)) << "a first run shows it";
    notice.OpenTermOfUse();
    notice.OpenPrivacyOfPolicy();
    online = true;
    notice.OpenPrivacyOfPolicy();
    EXPECT_EQ(calls, (std::vector<std::string>{"terms copy", "privacy copy", notice._privacyOfPolicyLink}));
    notice.AcceptPrivacyPolicy(*user);
    // Restart supplies the user state after a restart, so the acceptance must have been saved and
    // not just remembered by the notice.
    EXPECT_FALSE(notice.Start(Restart())) << "accepted for good, also after a restart";
}

// A plain TEST is enough, as neither the form nor the list needs the user state or a stepped
// clock.
TEST(ShellForms, TheSignInFormOpensEmptyAndThePopupListPopsItsLast) {
    BookStore::AuthenticationView form;
    // Each field gets a value that differs from its fresh state, so OnEnable has to reset it for
    // the checks to pass. The notification choice goes back to true, not to false.
    form.email = "a@b.c";
    form.errorText = "wrong";
    form.sendNotification = false;
    form.OnEnable();
    EXPECT_TRUE(form.email.empty());
    EXPECT_TRUE(form.errorText.empty());
    EXPECT_TRUE(form.sendNotification);
    form.ShowError("That address is taken");
    EXPECT_EQ(form.errorText, "That address is taken");

    BookStore::PopupsController popups;
    BookStore::SettingsPopup a, b;
    popups.RemoveLastPopup();  // empty: nothing
    popups.AddPopup(&a);
    popups.AddPopup(&b);
    // Removes b, the one added last, and leaves a. The size is asserted before front() is called,
    // since that is undefined on an empty list.
    popups.RemoveLastPopup();
    ASSERT_EQ(BookStore::PopupsController::activePopups.size(), 1u);
    EXPECT_EQ(BookStore::PopupsController::activePopups.front(), &a);
    // The test assigns no instance, so the controller must have registered itself.
    EXPECT_EQ(BookStore::PopupsController::instance, &popups);
}

}  // namespace
