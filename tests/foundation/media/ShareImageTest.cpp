/*
 * Checks sharing with a recording handler in place of the platform's share dialog, and with engine
 * time stepped by hand. ShareScreenshotWithText waits about a second of engine time before it
 * hands an item on, while Share does so at once. The handler and the translate hook are static, so
 * TearDown clears both.
 */
#include "foundation/media/ShareImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/platform/Share.h"
#include "testing/servers/TempFolder.h"

namespace {

class ShareImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler captures the fixture, so it must be removed before the fixture is destroyed.
        engine::Share::SetHandler([this](const engine::Share::Item& item) -> std::optional<std::string> {
            shared.push_back(item);
            return item.imagePath;
        });
        // The brackets show that a text went through translation: "share_message" arrives as
        // "[share_message]".
        BookStore::ShareImage::translate = [](const std::string& term) { return "[" + term + "]"; };
        share = engine::Entity::Create("share")->AddBehaviour<BookStore::ShareImage>();
    }
    void TearDown() override {
        engine::Share::SetHandler(nullptr);
        BookStore::ShareImage::translate = nullptr;
        engine::Engine::Instance().Reset();
    }
    void Frames(float seconds) {
        // The small margin stops rounding in the summed float from adding a step: 0.5 seconds
        // gives five steps of 0.1.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f) engine::Engine::Instance().Step(0.1f);
    }

    pbtest::TempFolder folder;
    BookStore::ShareImage* share = nullptr;
    std::vector<engine::Share::Item> shared;
};

}  // namespace

TEST_F(ShareImageTest, TheScreenshotIsSharedOneSecondLaterWithTheTranslatedText) {
    std::string screenshot = folder / "screenshot.jpg";
    share->ShareScreenshotWithText(screenshot);
    // Written after the request, before the second is up: that is what the wait is for.
    Frames(0.5f);
    folder.Write("screenshot.jpg", "jpeg");
    EXPECT_TRUE(shared.empty());
    // 0.5 + 0.7 = 1.2 seconds, which is past the wait.
    Frames(0.7f);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].imagePath, screenshot);
    EXPECT_EQ(shared[0].text, "[share_message]");
    EXPECT_EQ(shared[0].subject, "");
    EXPECT_EQ(shared[0].mimeType, "image/jpeg");
}

TEST_F(ShareImageTest, AScreenshotThatDoesNotExistOpensNothing) {
    share->ShareScreenshotWithText(folder / "screenshot.jpg");
    Frames(3.0f);
    EXPECT_TRUE(shared.empty());
}

TEST_F(ShareImageTest, ShareHandsTextSubjectAndImageOn) {
    std::string image = folder.Write("page.png", "png");
    BookStore::ShareImage::Share("Look!", image, "https://unused.example.invalid", "My book");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].text, "Look!");
    EXPECT_EQ(shared[0].subject, "My book");
    // The file holds only the text "png", so the type follows from the file name.
    EXPECT_EQ(shared[0].mimeType, "image/png");
    EXPECT_TRUE(share->hasCameraAccessStatus());
}
