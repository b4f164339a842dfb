/*
 * Checks colour conversion, scene widgets and the export of a book's paint picture. The scene
 * tests build entities with Ui, fill the behaviours' fields by hand and move time with Step, so
 * durations are counted in frames of 0.05 s. Elements subscribe to scene changes in their Start,
 * so a test steps once before it raises `ScenesManager::onStartSceneChange`. The input lock's
 * event system and the click sound are static, and the scene fixture clears them after each test.
 * The picture tests write a book folder into the temporary folder and read the exported file back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/image/ImageCodec.h"
#include "engine/input/Screen.h"
#include "engine/io/Files.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "foundation/data/BOR.h"
#include "foundation/data/LZF.h"
#include "store/ButtonController.h"
#include "store/ColorUtils.h"
#include "store/LockTouches.h"
#include "store/PlatformDependentObjects.h"
#include "store/PlayerMisc.h"
#include "store/ScenesManager.h"
#include "store/UIController.h"
#include "store/UISafeAreaResizer.h"
#include "store/UIUserID.h"
#include "tests/store/StoreTestSupport.h"

using namespace StoreTest;

namespace {

// ---------------------------------------------------------------------------------------------
// Colours

TEST(ColorUtilsTest, ColoursGoToSixUpperCaseDigitsAndBack) {
    // The alpha of 17 leaves no trace in the text. Each channel takes two digits, so 10 becomes 0A
    // and 171 becomes AB.
    EXPECT_EQ(ColorUtils::ColorToHex({255, 128, 0, 17}), "FF8000");
    EXPECT_EQ(ColorUtils::ColorToHex({0, 10, 171, 255}), "000AAB");
    // Small letters are accepted, and the last two of eight digits are ignored: AA does not become
    // the alpha, which stays 1.
    for (const char* text : {"ff8000", "FF8000", "FF8000AA"}) {
        const engine::Color c = ColorUtils::HexToColor(text);
        EXPECT_EQ(c.r, 1.0f) << text;
        EXPECT_EQ(c.g, 128 / 255.0f) << text;
        EXPECT_EQ(c.b, 0.0f) << text;
        EXPECT_EQ(c.a, 1.0f) << text;
    }
}

TEST(ColorUtilsTest, TextThatIsNotSixHexDigitsGivesBlackAndSaysWhy) {
    // "+F8000" has the right length, and common number parsers accept a leading sign or space, so
    // each of the six characters has to be checked as a digit.
    for (const char* text : {"#FF8000", "FF80", "GG0000", "", "+F8000", " FF8000"}) {
        engine::LogCapture log;
        const engine::Color c = ColorUtils::HexToColor(text);
        EXPECT_EQ(c.r + c.g + c.b, 0.0f) << text;
        EXPECT_EQ(c.a, 1.0f) << text;
        EXPECT_TRUE(log.Contains("is not six hexadecimal digits")) << text;
    }
}

// ---------------------------------------------------------------------------------------------
// Scene objects

class UiUtilitiesTest : public StoreFixture {
protected:
    // Cleared before the base class resets the engine: the event system belongs to an entity of
    // this test, and the click player may hold a reference to a local of the test body that has
    // just ended.
    void TearDown() override {
        LockTouches::eventSystem = nullptr;
        UIController::clickSoundPlayer = nullptr;
        StoreFixture::TearDown();
    }
    // With the default frame a 0.5 s fade takes ten steps; the tests give it eleven, so that
    // rounding cannot leave it just short of its end.
    void Step(int frames = 1, float dt = 0.05f) {
        for (int i = 0; i < frames; ++i) engine::Engine::Instance().Step(dt);
    }
    engine::Entity* Ui(const std::string& name, engine::Entity* parent = nullptr) {
        return engine::Entity::Create<engine::RectTransform>(name, parent);
    }
};

TEST_F(UiUtilitiesTest, PanelsAreAnchoredToTheSafeAreaWhenItChanges) {
    engine::Screen::SetSize(1000, 500);
    // Anchors are shares of the screen: 50 / 1000 = 0.05 on the left and (50 + 900) / 1000 = 0.95
    // on the right, while the full height gives 0 and 1.
    engine::Screen::SetSafeArea({50, 0, 900, 500});
    engine::Entity* panel = Ui("panel");
    auto* rect = panel->transformAs<engine::RectTransform>();
    auto* resizer = Ui("resizer")->AddBehaviour<UISafeAreaResizer>();
    resizer->panels = {rect};
    Step();
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0.05f, 0));
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(0.95f, 1));

    rect->SetAnchors({0, 0}, {1, 1});  // someone else moved it; the area has not changed
    Step();
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0, 0));
    // A changed area moves the panel again, and this time the height is inset: 25 / 500 = 0.05 and
    // (25 + 450) / 500 = 0.95.
    engine::Screen::SetSafeArea({0, 25, 1000, 450});
    Step();
    EXPECT_EQ(rect->anchorMin(), engine::Vector2(0, 0.05f));
    EXPECT_EQ(rect->anchorMax(), engine::Vector2(1, 0.95f));
}

TEST_F(UiUtilitiesTest, TheInputLockRaisesTheDragThresholdOnDenseScreensOnce) {
    struct Case {
        float dpi;
        int threshold;
    };
    // The thresholds fit dpi / 12 rounded down, with 10 as the least: 240 gives 20, 160 gives 13,
    // and 96 would give 8 and so stays at 10.
    for (const Case c : {Case{240, 20}, Case{96, 10}, Case{160, 13}}) {
        engine::Engine::Instance().Reset();
        // The static pointer would otherwise still name the event system of the previous case,
        // which went with the engine reset.
        LockTouches::eventSystem = nullptr;
        engine::Screen::SetDpi(c.dpi);
        auto* system = Ui("events")->AddBehaviour<engine::EventSystem>();
        LockTouches::Lock();
        EXPECT_EQ(system->pixelDragThreshold, c.threshold) << c.dpi;
        EXPECT_FALSE(system->enabled());
        LockTouches::Unlock();
        // A second lock and unlock on the same system, to show that the threshold does not grow
        // with each lock.
        LockTouches::Lock();
        LockTouches::Unlock();
        EXPECT_TRUE(system->enabled());
        EXPECT_EQ(system->pixelDragThreshold, c.threshold) << "raised once";
    }
}

TEST_F(UiUtilitiesTest, UnlockingBeforeAnyLockDoesNothing) {
    auto* system = Ui("events")->AddBehaviour<engine::EventSystem>();
    // Disabled by the test rather than by a lock, so Unlock has nothing of its own to undo and
    // must leave it off.
    system->SetEnabled(false);
    LockTouches::Unlock();
    EXPECT_FALSE(system->enabled());
    EXPECT_EQ(LockTouches::GetEventSystem(), system);
}

// Plain pointers to parts of one entity; they hold only as long as that entity does.
struct Fading {
    engine::Entity* entity;
    engine::CanvasGroup* group;
    BaseVelquinUIElement* element;
};

Fading MakeFading(engine::Entity* e) {
    auto* group = e->AddBehaviour<engine::CanvasGroup>();
    auto* element = e->AddBehaviour<BaseVelquinUIElement>();
    element->canvasGroup = group;
    return {e, group, element};
}

TEST_F(UiUtilitiesTest, AnElementFadesInAndOutAndHidesOnEverySceneChange) {
    Fading f = MakeFading(Ui("element"));
    f.group->SetAlpha(0);
    f.entity->AddBehaviour<engine::Button>();
    Step();  // Start: subscribed to scene changes
    int shown = 0;
    f.element->Show(0.5f, [&] { ++shown; });
    // 5 x 0.05 s is half of the 0.5 s fade. The wide bounds below leave room for a start one frame
    // earlier or later.
    Step(5);
    EXPECT_GT(f.group->alpha(), 0.3f) << "half way";
    EXPECT_LT(f.group->alpha(), 0.7f);
    Step(6);
    EXPECT_EQ(f.group->alpha(), 1.0f);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(f.entity->GetBehaviour<engine::Button>()->interactable());

    // The button is checked before any frame is stepped, so taps have to stop in the call itself
    // and not when the fade ends.
    ScenesManager::onStartSceneChange();
    EXPECT_FALSE(f.entity->GetBehaviour<engine::Button>()->interactable()) << "no taps while it fades out";
    Step(11);
    EXPECT_EQ(f.group->alpha(), 0.0f);
    EXPECT_FALSE(f.entity->activeSelf());
}

TEST_F(UiUtilitiesTest, AShowDuringAHideWinsAndTheElementStaysShown) {
    Fading f = MakeFading(Ui("element"));
    Step();
    f.element->Hide(0.5f, nullptr);
    Step(2);
    f.element->Show(0.2f, nullptr);
    // 0.6 s runs past the moment when the 0.5 s hide would have ended, so a hide still running
    // beside the show would have switched the element off by now.
    Step(12);
    EXPECT_TRUE(f.entity->activeSelf());
    EXPECT_EQ(f.group->alpha(), 1.0f);
}

TEST_F(UiUtilitiesTest, ADestroyedElementIsNotAskedToHideOnTheNextSceneChange) {
    Fading f = MakeFading(Ui("element"));
    Step();
    engine::Object::DestroyImmediate(f.entity);
    ScenesManager::onStartSceneChange();  // used to reach the destroyed element
    // Long enough for a whole fade. The test has no value to compare: it passes by getting here
    // without touching the destroyed entity.
    Step(12);
    SUCCEED();
}

TEST_F(UiUtilitiesTest, TheUserIdLabelShowsTheIdAndSwellsWhileItFadesOut) {
    Start().SetUserID("42@k3");
    engine::Entity* e = Ui("user id");
    auto* group = e->AddBehaviour<engine::CanvasGroup>();
    auto* label = Ui("label", e)->AddBehaviour<engine::Text>();
    auto* id = e->AddBehaviour<UIUserID>();
    id->canvasGroup = group;
    id->text = label;
    Step();
    id->Show(0.2f, nullptr);
    EXPECT_EQ(label->text(), "42@k3");
    Step(5);
    ScenesManager::onStartSceneChange();  // 0.5 s fade, 0.6 s swell
    // 0.3 s is the middle of the 0.6 s swell, where the label is well above its normal size.
    Step(6);
    EXPECT_GT(label->transform().localScale().x, 1.05f);
    EXPECT_EQ(label->transform().localScale().z, 0.0f);
    // 13 steps make 0.65 s, past both the fade and the swell, so the scale is back at 1 and the
    // entity is off.
    Step(7);
    EXPECT_EQ(label->transform().localScale(), engine::Vector3(1, 1, 0));
    EXPECT_FALSE(e->activeSelf());
}

TEST_F(UiUtilitiesTest, APressLightsTheButtonAndEachReleaseFadesItFromFull) {
    int clicks = 0;
    UIController::clickSoundPlayer = [&] { ++clicks; };
    engine::Entity* e = Ui("play");
    auto* hover = Ui("hover", e)->AddBehaviour<engine::UIImage>();
    // Three different channel values, so a change to the colour shows up when only the alpha
    // should move.
    hover->SetColor({0.2f, 0.4f, 0.6f, 1});
    auto* button = e->AddBehaviour<ButtonController>();
    button->hover = hover;
    Step();
    EXPECT_EQ(button->tag, "play");
    EXPECT_EQ(hover->color().a, 0.0f) << "hidden until pressed";
    EXPECT_EQ(hover->color().r, 0.2f);

    engine::PointerEventData press(nullptr);
    button->OnPointerDown(press);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(hover->color().a, 1.0f);
    button->OnPointerUp(press);
    Step(5);
    EXPECT_GT(hover->color().a, 0.3f) << "half way";
    EXPECT_LT(hover->color().a, 0.7f);
    // Pressed again in the middle of the fade, at an alpha between 0.3 and 0.7.
    button->OnPointerDown(press);
    button->OnPointerUp(press);
    // One frame takes a tenth off a 0.5 s fade, so a restart from full stands near 0.9; the old
    // fade running on would be below 0.7.
    Step(1);
    EXPECT_GT(hover->color().a, 0.85f) << "the fade restarts from full";
    Step(10);
    EXPECT_EQ(hover->color().a, 0.0f);
}

TEST_F(UiUtilitiesTest, OnlyTheRunningPlatformsObjectsAreShown) {
    engine::Entity* phone = Ui("android only");
    engine::Entity* tablet = Ui("ios only");
    engine::Entity* holder = Ui("platforms");
    holder->SetActive(false);  // the lists are set up before the object comes alive
    auto* objects = holder->AddBehaviour<Dromet::PlatformDependentObjects>();
    objects->targetPlatforms = {{Dromet::BuildPlatform::Ios, {tablet}}, {Dromet::BuildPlatform::Android, {phone}}};
    holder->SetActive(true);
    EXPECT_TRUE(phone->activeSelf());
    EXPECT_FALSE(tablet->activeSelf());

    engine::LogCapture log;
    // The phone is now listed only under the other platform, and the running one has no entry:
    // everything listed is hidden, and the log says what to add.
    objects->targetPlatforms = {{Dromet::BuildPlatform::Ios, {tablet, phone}}};
    objects->Apply();
    EXPECT_FALSE(phone->activeSelf());
    EXPECT_TRUE(log.Contains("add an entry for Android"));
}

// ---------------------------------------------------------------------------------------------
// The augmented-reality colouring picture

class ColoringImageTest : public StoreFixture {
protected:
    // A book folder whose record lists `files`; `pictures` are written beside it.
    std::string Book(std::initializer_list<Value> files, std::initializer_list<std::pair<std::string, std::vector<uint8_t>>> pictures) {
        // The record and the pictures are separate arguments, so a test can list a file that was
        // not written. A second call reuses the same folder and replaces its record.
        const std::string folder = temp / "book";
        std::filesystem::create_directories(folder);
        const Value record = TableOf({{"files", ListOf(std::vector<Value>(files))}});
        // The record is encoded first and compressed second, so a reader has to undo the two in
        // the opposite order.
        engine::Files::WriteAll(folder + "/out.datalzf", LZF::Compress(BOR::Encode(record).value).value);
        for (const auto& [name, bytes] : pictures) engine::Files::WriteAll(folder + "/" + name, bytes);
        return folder;
    }
    // Both pixels get the same colour, so a test may look at either one.
    static std::vector<uint8_t> Png(engine::Rgba8 pixel) {
        engine::Image image(2, 1, engine::TextureFormat::RGBA32);
        image.Fill(pixel);
        return engine::ImageCodec::EncodePng(image);
    }
    // `temp` belongs to the base class and is constructed first, so it can be used in this
    // initialiser.
    std::string out = temp / "paint.png";
};

TEST_F(ColoringImageTest, TheFirstPaintPictureIsWrittenGreyFromItsBlueChannel) {
    // The cover does not have the paint ending and the broken file does not decode, so
    // page-ar-paint.png is the first usable one; the last file shows that the search stops there.
    // Its blue of 200 fills all three channels, while the alpha of 128 is kept.
    const std::string folder = Book({"cover.png", "broken-ar-paint.png", "page-ar-paint.png", "other-ar-paint.png"},
                                    {{"cover.png", Png({9, 9, 9, 255})},
                                     {"broken-ar-paint.png", {1, 2, 3}},
                                     {"page-ar-paint.png", Png({10, 20, 200, 128})},
                                     {"other-ar-paint.png", Png({1, 1, 1, 255})}});
    for (const std::string& path : {folder, "file://" + folder}) {
        std::filesystem::remove(out);
        ASSERT_TRUE(PlayerMisc::GetARColoringImage(path, out)) << path;
        const auto decoded = engine::ImageCodec::Decode(*engine::Files::ReadAll(out), {engine::TextureFormat::RGBA32, {}});
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.image.GetPixel(1, 0), (engine::Rgba8{200, 200, 200, 128}));
    }
}

TEST_F(ColoringImageTest, NoPictureMeansFalseAndNoFile) {
    engine::LogCapture log;
    struct Case {
        const char* name;
        std::string path;
    };
    const std::string plain = Book({"cover.png", "../outside-ar-paint.png"}, {{"cover.png", Png({1, 2, 3, 255})}});
    // The listed name leads out of the book folder, and a good picture really lies there. The
    // refusal therefore comes from where the name points, not from a missing file.
    engine::Files::WriteAll(temp / "outside-ar-paint.png", Png({1, 2, 3, 255}));
    const std::vector<Case> cases = {
        {"no paint picture in the book", plain},
        {"no book there", temp / "missing"},
        {"a remote book", "https://example.org/books/garden"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(PlayerMisc::GetARColoringImage(c.path, out)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
    EXPECT_TRUE(log.Contains("is not a local folder"));
    // Replaces the record with two bytes that do not hold one. Either message is accepted below,
    // as the test does not fix which reading stage turns them down.
    engine::Files::WriteAll(plain + "/out.datalzf", std::vector<uint8_t>{0xE0, 0xFF});
    EXPECT_FALSE(PlayerMisc::GetARColoringImage(plain, out));
    EXPECT_TRUE(log.Contains("is damaged") || log.Contains("is not a table"));
}

}  // namespace
