// The store screen's widgets and the parents section's language buttons, with the numbers a child
// or a parent would notice: the daily present's day rule and coin amounts, the counter's climb, the
// search field's capitals, a tile's tap and long press, and the per-language swaps.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/platform/Localization.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "foundation/data/DateTime.h"
#include "foundation/prefs/Prefs.h"
#include "store/shell/ChooseLang.h"
#include "store/shell/ForParentsPopup.h"
#include "store/shell/LocalizeButtonImage.h"
#include "store/shell/LocalizeLabelFont.h"
#include "store/shell/LocalizeTextImage.h"
#include "store/shell/SetCurrentLanguage.h"
#include "store/shell/ui/Book.h"
#include "store/shell/ui/Coins.h"
#include "store/shell/ui/Cover.h"
#include "store/shell/ui/Present.h"
#include "store/shell/ui/Search.h"
#include "store/structure/Book.h"
#include "tests/store/StoreTestSupport.h"

namespace {

using BookStore::UI::Present;

void Advance(float seconds) {
    for (int i = 0; i < int(seconds / 0.02f + 0.5f); ++i) engine::Engine::Instance().Step(0.02f);
}

// The present against a server clock and a device clock the test moves; each Run() is one start
// of the store (a new Present over the same stored values).
class PresentTest : public StoreTest::StoreFixture {
protected:
    // The first Run comes after the base SetUp because Present works on stored values, which need
    // the fresh folders. It also spends the first server question, so tests start with
    // `serverAsks` at 1.
    void SetUp() override {
        StoreFixture::SetUp();
        Run();
    }
    void Run() {
        Present::Hooks hooks;
        // The answer arrives before this hook returns. Check depends on that, since it reads its
        // result straight after asking.
        hooks.serverTime = [this](std::function<void(double)> ok, std::function<void()> fail) {
            ++serverAsks;
            if (serverUp) ok(serverTime);
            else fail();
        };
        hooks.now = [this] { return device; };
        // Both ends of the range can be drawn, and the fixed seed repeats the same draws on each
        // run.
        hooks.random = [this](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        hooks.addCoins = [this](int n) { coins += n; };
        // Clocks, coins and the question count live in the fixture, so they carry over to the new
        // Present; everything else it knows must come from the stored values.
        present = std::make_unique<Present>(hooks);
        present->Start();
    }
    // The hourly check (or a new enable) looks again.
    bool Check() {
        present->updateRequired = true;
        // Starts as false, so a callback that is not called at all also reads as no present.
        bool result = false;
        present->UpdateVisibility([&](bool available) { result = available; });
        return result;
    }

    std::unique_ptr<Present> present;
    std::mt19937 random{7};
    double serverTime = 1'000'000;
    int64_t device = 1'700'000'000;
    bool serverUp = true;
    int serverAsks = 0;
    int coins = 0;
};

TEST_F(PresentTest, TheFirstCheckOnlySetsTheBaselineAndADayOfServerTimeLaterThePresentComes) {
    EXPECT_EQ(serverAsks, 1);
    EXPECT_FALSE(present->available);
    EXPECT_FALSE(present->shown);
    EXPECT_EQ(Prefs::Get<double>("present-timestamp", 0.0), 1'000'000);

    // The device clock gets its full day at once, which leaves the server's time as the only thing
    // that can hold the present back: 86399 s is too little, 86400 s is enough.
    device += 86400;
    serverTime += 86399;
    EXPECT_FALSE(Check()) << "one second short on the server";
    serverTime += 1;
    EXPECT_TRUE(Check());
    EXPECT_TRUE(present->shown);
    EXPECT_TRUE(Prefs::Get<bool>("present-available", false));
}

TEST_F(PresentTest, TurningTheDeviceClockForwardAloneGivesNoPresent) {
    // Ten days pass on the device and none on the server, so the server's day is still missing.
    device += 10 * 86400;
    EXPECT_FALSE(Check());
    serverUp = false;
    // The server has moved on a day, but with `serverUp` false the hook calls `fail` and that time
    // does not reach the Present.
    serverTime += 86400;
    EXPECT_FALSE(Check()) << "no server time: no present";
    EXPECT_FALSE(present->shown);
}

TEST_F(PresentTest, ATapGives25To250CoinsAndThePresentIsGoneAfterItsAnimation) {
    std::vector<int> amounts;
    for (int day = 1; day <= 40; ++day) {
        // Both clocks move, because a present needs a day on each of them. Forty rounds give forty
        // draws to hold against the 25 to 250 range below.
        device += 86400;
        serverTime += 86400;
        ASSERT_TRUE(Check()) << "day " << day;
        const int before = coins;
        present->OnTap();
        amounts.push_back(coins - before);
        EXPECT_EQ(present->labelText, "<color=#ffb402>^</color> " + std::to_string(coins - before));
        EXPECT_FALSE(present->interactable);
        // The second tap comes before any frame is stepped, while the present is still on screen,
        // so only its own state can refuse the coins.
        present->OnTap();
        EXPECT_EQ(coins - before, amounts.back()) << "a second tap gives nothing";
        // 60 steps leave the present visible and 5 more remove it, which puts the end of the
        // animation between 1.2 and 1.3 s.
        Advance(1.2f);
        EXPECT_TRUE(present->shown);
        Advance(0.1f);
        EXPECT_FALSE(present->shown);
        EXPECT_FLOAT_EQ(present->alpha, 0.0f);
    }
    for (int n : amounts) {
        EXPECT_GE(n, 25);
        EXPECT_LE(n, 250);
    }
    // Now the roles are reversed: the server has its full day and the device is one second short.
    device += 86399;
    serverTime += 86400;
    EXPECT_FALSE(Check()) << "the next present waits a device-clock day after the tap";
}

TEST_F(PresentTest, APresentWaitingAtStartShowsAtOnceAndItsTapStillCountsTheServerDay) {
    device += 86400;
    serverTime += 86400;
    // Makes the present available and leaves it untapped, so the stored state says that one is
    // waiting when Run starts the next Present.
    ASSERT_TRUE(Check());
    const int asked = serverAsks;
    Run();  // the next start: the present waits there
    EXPECT_TRUE(present->shown);
    EXPECT_EQ(serverAsks, asked) << "no server question for a waiting present";
    present->OnTap();
    // The fallback of -1 is neither 0 nor the server time, so a missing key cannot pass for
    // either.
    EXPECT_EQ(Prefs::Get<double>("present-timestamp", -1.0), serverTime)
        << "the opening keeps the server time of this present, not 0";

    // The tap has used up the present, so this start finds none waiting and the day rule applies
    // again, measured from the server time kept above.
    Run();
    device += 86400;
    serverTime += 3600;  // a device-clock day, but only an hour on the server
    EXPECT_FALSE(Check());
}

TEST(CoinsTest, TheCounterClimbsByAShareOfTheGapEachFrameAndShowsAtMost99999) {
    std::vector<std::string> shown;
    BookStore::UI::Coins counter;
    counter.setText = [&](const std::string& text) { shown.push_back(text); };
    // Start shows its amount at once, without a climb, and the text is held within 0 and 99999.
    counter.Start(123456);
    EXPECT_EQ(shown.back(), "<color=#f78702>^</color> 99999");
    counter.Start(-5);
    EXPECT_EQ(shown.back(), "<color=#f78702>^</color> 0");

    struct Case {
        int from, to;
        float frame;
        int after;  // the shown value after one frame
    };
    // The expected values fit a step of gap x 5 x frame time. For 0 to 7 at 0.1 s that is 7 x 0.5
    // = 3.5, rounded to 4; for 0 to 100000 at 0.02 s it is 10000, cut to 1000; at 0.5 s the share
    // would be 2.5 gaps, so the step stops at the target.
    for (const Case c : {Case{0, 100, 0.02f, 10},       // a tenth of the gap
                         Case{0, 5, 0.02f, 1},          // half a coin rounds to even (0), at least 1
                         Case{0, 5, 0.1f, 2},           // 2.5 rounds to even: 2
                         Case{0, 7, 0.1f, 4},           // 3.5 rounds to even: 4
                         Case{0, 100000, 0.02f, 1000},  // at most 1000 a frame
                         Case{500, 0, 0.02f, 450},      // down as well
                         Case{0, 100, 0.5f, 100}}) {    // a long frame closes the whole gap
        // Start sets the shown value outright, which keeps each case free of the one before it.
        counter.Start(c.from);
        counter.OnCoinsChange(c.to);
        counter.Update(c.frame);
        EXPECT_EQ(counter.currentCoins(), c.after) << c.from << " -> " << c.to;
    }
    counter.Start(0);
    counter.OnCoinsChange(180);
    int frames = 0;
    // The share shrinks with the gap, so the last coins arrive only through the minimum step of
    // one. The limit of 1000 ends the loop should the counter stall short of 180.
    while (counter.currentCoins() != 180 && frames < 1000) {
        counter.Update(1 / 60.0f);
        ++frames;
    }
    EXPECT_EQ(counter.currentCoins(), 180);
    EXPECT_LT(frames, 100) << "a present's coins arrive within a second or two";
}

TEST(SearchTest, TypedTextShowsInCapitalsAndTheActivePictureFollowsFocusOrText) {
    std::string text;
    bool focused = false;
    std::vector<bool> looks;
    BookStore::UI::Search search;
    // The test plays the input field itself: the widget reads focus and text, and writes text,
    // through these functions over the local variables.
    search.field.isFocused = [&] { return focused; };
    search.field.text = [&] { return text; };
    search.field.setText = [&](const std::string& t) { text = t; };
    search.showActive = [&](bool active) { looks.push_back(active); };
    search.OnEnable();
    focused = true;
    search.Update();
    text = "fox and owl";
    search.OnValueChanged();
    EXPECT_EQ(text, "FOX AND OWL");
    // Focus goes while the text is still there, so the active look must stay. The only later
    // `false` in the list comes after the text is cleared.
    focused = false;
    search.Update();
    text.clear();
    search.OnFocusChanged(false);
    EXPECT_EQ(looks, (std::vector<bool>{false, true, true, false}));
}

class TileTest : public StoreTest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // The label texts are compared in English below, so the language is fixed before the tile
        // draws them.
        Start().SetLanguage("English");
        book = std::make_unique<BookStore::Structure::Book>(*TableOf({{"key", "fox"}, {"title", "The Fox"}}).AsTable());
        book->SetIsNew(true);
        tileEntity = engine::Entity::Create<engine::RectTransform>("Tile");
        // The tile is kept inactive while its book, images and callback are filled in, so that it
        // comes alive with all of them set.
        tileEntity->SetActive(false);
        engine::Entity* coverEntity = engine::Entity::Create<engine::RectTransform>("Cover", tileEntity);
        engine::Entity* label = engine::Entity::Create<engine::RectTransform>("Label", tileEntity);
        engine::Entity* labelTextEntity = engine::Entity::Create<engine::RectTransform>("Text", label);
        tile = tileEntity->AddBehaviour<BookStore::UI::Book>();
        tile->bookData = book.get();
        tile->coverImage = coverEntity->AddBehaviour<engine::RawImage>();
        tile->labelBar = label->AddBehaviour<engine::UIImage>();
        tile->labelText = labelTextEntity->AddBehaviour<engine::Text>();
        tile->onOpen = [this](BookStore::UI::Book&) { ++opens; };
        tileEntity->SetActive(true);
        Advance(0.02f);
        // The cover is looked up only after activation and one frame, because the tile adds this
        // behaviour itself.
        cover = coverEntity->GetBehaviour<BookStore::UI::Cover>();
    }
    // The fixture owns the book and the tile holds only a raw pointer to it, so the book has to
    // outlive the tile.
    std::unique_ptr<BookStore::Structure::Book> book;
    engine::Entity* tileEntity = nullptr;
    BookStore::UI::Book* tile = nullptr;
    BookStore::UI::Cover* cover = nullptr;
    int opens = 0;
};

TEST_F(TileTest, AClickOnTheCoverOpensTheBookAndANewBookLosesItsLabel) {
    ASSERT_NE(cover, nullptr) << "the tile puts its tap handler on the cover";
    EXPECT_TRUE(tile->labelBar->entity()->activeSelf());
    EXPECT_EQ(tile->labelText->text(), "NEW");
    EXPECT_EQ(engine::Color32(tile->labelBar->color()), engine::Color32(38, 181, 23, 255));
    engine::PointerEventData press;
    cover->OnPointerDown(press);
    // Half a second is under the one-second limit, so this press counts as a plain tap.
    Advance(0.5f);
    cover->OnPointerUp(press);
    cover->OnPointerClick(press);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(cover->longTaps(), 0);
    EXPECT_FALSE(book->IsNew());
    EXPECT_FALSE(tile->labelBar->entity()->activeSelf());

    cover->OnPointerDown(press);
    // 45 steps stay below the limit and the next 10 cross it, so the long tap is seen to come
    // between 0.9 and 1.1 s, while the finger is still down.
    Advance(0.9f);
    EXPECT_EQ(cover->longTaps(), 0);
    Advance(0.2f);
    EXPECT_EQ(cover->longTaps(), 1) << "held for a second";
    cover->OnPointerClick(press);
    EXPECT_EQ(opens, 2) << "a long press still opens the book";
    cover->OnPointerDown(press);
    cover->OnPointerExit(press);
    // Well past the limit, so a hold that the exit had not cancelled would have raised the count
    // to 2.
    Advance(1.5f);
    EXPECT_EQ(cover->longTaps(), 1) << "a finger that slides off is no long press";
}

TEST_F(TileTest, AnUpdatedBookShowsTheBlueLabelAndTheProgressFillsFromTheLeft) {
    // SetUp marked the book as new, and that has to go before the other label can show. The update
    // label then follows from a downloaded version 2 behind the book's version 3.
    book->SetIsNew(false);
    book->version = 3;
    book->SetDownloadedVersion(2);
    // The tile drew its label before the versions changed, so it is asked to draw it again.
    tile->UpdateLabel();
    EXPECT_EQ(tile->labelText->text(), "UPDATED");
    EXPECT_EQ(engine::Color32(tile->labelBar->color()), engine::Color32(12, 178, 255, 255));
    engine::Entity* bar = engine::Entity::Create<engine::RectTransform>("Bar", tileEntity);
    engine::Entity* fill = engine::Entity::Create<engine::RectTransform>("Fill", bar);
    tile->downloadProgressBar = bar;
    tile->downloadProgress = fill->transformAs<engine::RectTransform>();
    // The fill's right anchor is the progress as a share of the bar: 0.4 covers 40 percent of the
    // width. A value of 1.5 is held at 1, so the fill does not run past the bar.
    for (float p : {0.0f, 0.4f, 1.0f, 1.5f}) {
        tile->UpdateDownloadProgress(true, p);
        EXPECT_FLOAT_EQ(tile->downloadProgress->anchorMax().x, std::min(p, 1.0f));
        EXPECT_FLOAT_EQ(tile->downloadProgress->anchorMax().y, 1.0f);
    }
    // The first argument alone decides whether the bar is seen; full progress does not keep it up.
    tile->UpdateDownloadProgress(false, 1);
    EXPECT_FALSE(bar->activeSelf());
}

class LanguageButtons : public StoreTest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Start().SetLanguage("English");
        // Klingon is not among the languages the base fixture adds, so it stands for a button
        // whose language the package does not know.
        for (const char* name : {"English", "German", "Klingon"}) {
            auto button = std::make_unique<SetCurrentLanguage>();
            button->languageCode = name;
            button->setLanguage = [this](const std::string& l) { user->SetLanguage(l); };
            // One tap has to redraw the check marks of all the buttons, since the language that
            // loses its mark belongs to another button.
            button->refreshAll = [this] { list.UpdateLanguagesSelection(); };
            button->forParents = &parents;
            button->showCheck = [this, name](bool shown) { checks[name] = shown; };
            list.languages.push_back(button.get());
            buttons.push_back(std::move(button));
        }
        // The buttons are plain objects rather than behaviours on an entity, so the engine does
        // not start them and the test does. The marks for the current language are in `checks`
        // afterwards.
        for (auto& b : buttons) b->Start();
    }
    ChooseLang list;
    BookStore::ForParentsPopup parents;
    // Owns the buttons; `list.languages` keeps raw pointers to the same objects.
    std::vector<std::unique_ptr<SetCurrentLanguage>> buttons;
    std::map<std::string, bool> checks;
};

TEST_F(LanguageButtons, TheTappedLanguageIsMarkedAndTheParentsSectionWillReloadInIt) {
    EXPECT_EQ(ChooseLang::instance, &list);
    EXPECT_TRUE(checks["English"]);
    EXPECT_FALSE(checks["German"]);
    buttons[1]->OnClick();
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "German");
    EXPECT_TRUE(checks["German"]);
    EXPECT_FALSE(checks["English"]);
    EXPECT_TRUE(buttons[1]->isCurrnetLanguage);
    EXPECT_TRUE(parents.isLanguageChanged);
    EXPECT_EQ(parents.newLanguage, "German");

    // Cleared by hand, so that a true value after the next tap can only come from that tap.
    parents.isLanguageChanged = false;
    buttons[2]->OnClick();
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "German") << "an unknown language changes nothing";
    EXPECT_TRUE(checks["German"]);
    EXPECT_TRUE(parents.isLanguageChanged) << "but the section still counts as changed";
}

TEST_F(LanguageButtons, SwappersShowTheCurrentLanguagesPictureFontSizeAndSprites) {
    engine::Entity* root = engine::Entity::Create<engine::RectTransform>("Swaps");
    engine::Entity* en = engine::Entity::Create<engine::RectTransform>("en", root);
    engine::Entity* de = engine::Entity::Create<engine::RectTransform>("de", root);
    auto* pictures = root->AddBehaviour<LocalizeTextImage>();
    // The Russian entry has no entity, and the swapper must get past it both here and when Russian
    // is chosen.
    pictures->langTextImages = {{en, "en"}, {de, "de"}, {nullptr, "ru"}};
    pictures->LocalizeImage();
    EXPECT_TRUE(en->activeSelf());
    EXPECT_FALSE(de->activeSelf());

    engine::Entity* labelEntity = engine::Entity::Create<engine::RectTransform>("Label", root);
    auto* label = labelEntity->AddBehaviour<engine::Text>();
    auto* fonts = root->AddBehaviour<LocalizeLabelFont>();
    fonts->text = label;
    fonts->defaultSize = 30;
    // Two entries for German with different sizes show which one is taken. Neither names a font,
    // so the size is all that is checked.
    fonts->langTexts = {{nullptr, 24, "de"}, {nullptr, 18, "de"}};
    fonts->CustomLocalization();
    // No entry matches English, so the label gets `defaultSize`.
    EXPECT_EQ(label->fontSize(), 30);

    engine::Texture2D texture(4, 4);
    // Both sprites cover the same texture but are separate objects, so the checks below tell them
    // apart by identity, not by picture.
    auto plainDe = engine::Sprite::Create(&texture), pressedDe = engine::Sprite::Create(&texture);
    engine::Entity* buttonEntity = engine::Entity::Create<engine::RectTransform>("Button", root);
    auto* image = buttonEntity->AddBehaviour<engine::UIImage>();
    auto* button = buttonEntity->AddBehaviour<engine::Button>();
    auto* sprites = root->AddBehaviour<LocalizeButtonImage>();
    sprites->button = button;
    sprites->btnDefaultImage = image;
    sprites->langImages = {{plainDe, pressedDe, "de"}};

    // No frame is stepped in this test, so all three swappers must react during the call itself.
    user->SetLanguage("German");  // the package raises its on-localize event
    EXPECT_FALSE(en->activeSelf());
    EXPECT_TRUE(de->activeSelf());
    EXPECT_EQ(label->fontSize(), 24) << "the first matching entry wins";
    EXPECT_EQ(image->sprite(), plainDe);
    EXPECT_EQ(button->spriteState.pressedSprite, pressedDe);

    user->SetLanguage("Russian");
    EXPECT_FALSE(de->activeSelf());
    EXPECT_FALSE(en->activeSelf()) << "the Russian entry has no picture";
    EXPECT_EQ(label->fontSize(), 30) << "back to the default size";
    EXPECT_EQ(image->sprite(), plainDe) << "no Russian sprites: they stay";
    // The button's sprites refer to `texture`, a local of this test. TearDown runs only after the
    // locals are gone, so the entities are destroyed here, while the texture still exists.
    engine::Object::DestroyImmediate(root);
}

}  // namespace
