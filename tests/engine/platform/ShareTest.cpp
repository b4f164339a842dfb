/*
 * Checks that sharing an image without a handler copies it into a chosen folder with its text in a
 * .txt file beside it, and that a handler, once set, receives the item instead. The folder and
 * handler are static state of Share, so the fixture points them at a temporary folder before a
 * test and resets both afterwards.
 */
#include "engine/platform/Share.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/servers/TempFolder.h"

namespace fs = std::filesystem;
using engine::Share;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ShareTest : public ::testing::Test {
protected:
    void SetUp() override { Share::SetFolder(folder / "shared"); }
    void TearDown() override {
        Share::SetFolder("");
        Share::SetHandler(nullptr);
    }
    pbtest::TempFolder folder;
};

}  // namespace

TEST_F(ShareTest, TheDesktopCopiesTheImageWithItsTextBeside) {
    // The explicit length of 12 keeps the five bytes after the embedded NUL, which a plain C
    // string would drop, so the copy is compared as binary data.
    std::string image = folder.Write("screenshot.jpg", std::string("\xff\xd8jpeg\0bytes", 12));
    auto first = Share::ShareImage(image, "Look what I made!", "My book");
    auto second = Share::ShareImage(image, "Again", "");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second) << "two shares never overwrite each other";
    EXPECT_EQ(fs::path(*first).parent_path(), fs::path(folder / "shared"));
    EXPECT_EQ(fs::path(*first).extension(), ".jpg");
    EXPECT_EQ(ReadFile(*first), ReadFile(image));
    // Subject and text are joined by a blank line. With an empty subject, as in the second share,
    // the blank line goes too and the file holds just "Again".
    EXPECT_EQ(ReadFile(fs::path(*first).replace_extension(".txt")), "My book\n\nLook what I made!");
    EXPECT_EQ(ReadFile(fs::path(*second).replace_extension(".txt")), "Again");
    EXPECT_TRUE(fs::exists(image)) << "the original stays";
}

TEST_F(ShareTest, AMissingImageSharesNothing) {
    int calls = 0;
    Share::SetHandler([&](const Share::Item&) -> std::optional<std::string> {
        calls++;
        return "x";
    });
    EXPECT_FALSE(Share::ShareImage(folder / "screenshot.jpg", "text", "").has_value());
    EXPECT_FALSE(Share::ShareImage("", "text", "").has_value());
    EXPECT_EQ(calls, 0);
    // Not even the folder is created when there is nothing to share.
    EXPECT_FALSE(fs::exists(folder / "shared"));
}

TEST_F(ShareTest, AHandlerReceivesTheItemWithItsType) {
    std::vector<Share::Item> items;
    Share::SetHandler([&](const Share::Item& item) -> std::optional<std::string> {
        items.push_back(item);
        return item.imagePath;
    });
    // The upper-case extension shows that the type lookup ignores case.
    std::string png = folder.Write("page.PNG", "png");
    std::string jpg = folder.Write("screenshot.jpg", "jpg");
    ASSERT_TRUE(Share::ShareImage(png, "t", "s"));
    ASSERT_TRUE(Share::ShareImage(jpg, "t", "s"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].mimeType, "image/png");
    EXPECT_EQ(items[1].mimeType, "image/jpeg");
    EXPECT_EQ(items[1].text, "t");
    EXPECT_EQ(items[1].subject, "s");
}
