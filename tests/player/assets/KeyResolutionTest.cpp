/*
 * Checks how an asset key turns into a file of the package, before any content is loaded. The
 * KeyResolution fixture writes only a record, so names alone decide the outcome: listed loose
 * files come first, then bundle members, and words such as "atlas" in the key settle what the
 * record does not list. Further tests cover tags, texture formats read from the key and the
 * refusal of keys that point outside the package. The last test exercises PackageLocation by
 * itself, with no manager running.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "player/assets/PackageLocation.h"
#include "tests/player/assets/AssetsTestSupport.h"

namespace assets_test {
namespace {

using Type = AssetsManager::Type;
using ViziVuzuza::PackageLocation;

class KeyResolution : public AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        // None of these files exist on disk; being listed is enough to resolve. "song" and "pic"
        // have several candidates to test the extension order, and "both" is listed loose as well
        // as in a group to test which place wins.
        PutRecord(Record({"song.mp3", "song.ogg", "song.wav", "tap.wav", "pic.jpg", "pic.png", "both.png", "data.bor",
                          "tree.borlzf", "cards.webp", "voice.opus", "deep/folder/leaf.png"},
                         {{"pictures", {"both.png", "inbundle.png", "inbundle.jpg", "clip.ogg"}}}));
        ASSERT_TRUE(Open());
    }
};

TEST_F(KeyResolution, KeysResolveByTheExtensionTableAndTheNameRules) {
    struct Case {
        std::string key;
        std::string filename;  // empty: resolves to nothing
        Type type;
        std::string bundle;    // group of a bundle member
    };
    const Case cases[] = {
        {"song", "song.mp3", Type::Audio, ""},              // ".mp3" comes before ".ogg" and ".wav"
        {"tap", "tap.wav", Type::Audio, ""},
        {"pic", "pic.png", Type::Image, ""},                // ".png" comes before ".jpg"
        {"data", "data.bor", Type::Binary, ""},
        {"tree", "tree.borlzf", Type::LZFCompressedData, ""},
        {"cards", "cards.webp", Type::ExternalImage, ""},
        {"voice", "voice.opus", Type::ExternalAudio, ""},
        {"deep/folder/leaf", "deep/folder/leaf.png", Type::Image, ""},
        {"both", "both.png", Type::Image, ""},              // the loose file beats the bundle member
        {"inbundle", "inbundle.png", Type::Image, "pictures"},
        {"clip", "clip.ogg", Type::Audio, "pictures"},
        {"page-atlas-1", "page-atlas-1.webp", Type::ExternalImage, ""},   // not listed: the name decides
        {"narration-audio", "narration-audio.opus", Type::ExternalAudio, ""},
        {"atlas-audio", "atlas-audio.webp", Type::ExternalImage, ""},     // "atlas" wins over "audio"
        {"pictures", "pictures.bundle", Type::Bundle, ""},  // the group's own resource
        {"missing", "", Type::Unknown, ""},
        {"song.mp3", "", Type::Unknown, ""},                // keys carry no extension
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::shared_ptr<Resource> r = assets->GetResource(c.key);
        EXPECT_EQ(assets->HasResource(c.key), !c.filename.empty());
        if (c.filename.empty()) {
            EXPECT_FALSE(r);
            // A failed lookup must leave nothing behind. `count` is used because indexing the map
            // would itself create the entry.
            EXPECT_FALSE(assets->resources.count(c.key));
            continue;
        }
        ASSERT_TRUE(r);
        EXPECT_EQ(r->filename, c.filename);
        EXPECT_EQ(r->type, c.type);
        // Loose files have no bundle, so the empty string stands for none.
        EXPECT_EQ(r->bundle ? r->bundle->key : "", c.bundle);
        // Reference counts and callbacks live on the resource, so a second object for the same key
        // would split them.
        EXPECT_EQ(assets->GetResource(c.key), r) << "a key resolves to one resource";
    }
}

TEST_F(KeyResolution, TheWindowsTableHasNoMp3AndPutsOggFirst) {
    // The table is swapped before the first lookup of "song", since a key keeps the resource it
    // was first resolved to. The record lists song.mp3 as well, but this table passes it over for
    // song.ogg.
    assets->assetTypes = assets->platformAssetTypes[AssetsManager::Platform::WindowsPlayer];
    std::shared_ptr<Resource> r = assets->GetResource("song");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->filename, "song.ogg");
    // Asserted before front() is called, which needs a table that is not empty.
    ASSERT_EQ(assets->platformAssetTypes[AssetsManager::runningPlatform].size(), 9u);
    EXPECT_EQ(assets->platformAssetTypes[AssetsManager::runningPlatform].front().extension, ".mp3");
}

TEST_F(KeyResolution, TagsAndFileNamesFollowTheRecord) {
    assets->SetResourceTag("pic", "page");
    // Tagging a key that resolves to nothing must not create a resource for it.
    assets->SetResourceTag("missing", "page");
    EXPECT_EQ(assets->GetResource("pic")->tag, "page");
    EXPECT_FALSE(assets->resources.count("missing"));
    EXPECT_TRUE(assets->HasFileName("pic.jpg"));
    // File names cover the loose list only; this one is listed in a group.
    EXPECT_FALSE(assets->HasFileName("inbundle.png"));
    // Unloading forgets the record too, so keys that depended on it stop resolving.
    assets->UnloadAll();
    EXPECT_FALSE(assets->HasFileName("pic.jpg"));
    EXPECT_FALSE(assets->HasResource("pic"));
    EXPECT_TRUE(assets->HasResource("cover-atlas")) << "name-ruled keys need no record";
}

TEST_F(KeyResolution, TextureFormatsComeFromMarkersInTheKey) {
    // In the keys that match, the marker stands between dashes. The bare key "A8" therefore gets
    // the default, RGBA32.
    const std::pair<const char*, engine::TextureFormat> cases[] = {
        {"mask-A8-1", engine::TextureFormat::A8},
        {"bg-RGBAh-2", engine::TextureFormat::RGBA4444},
        {"bg-RGBh-3", engine::TextureFormat::RGB565},
        {"bg-A8-RGBh-", engine::TextureFormat::A8},  // first marker of the table wins
        {"plain", engine::TextureFormat::RGBA32},
        {"A8", engine::TextureFormat::RGBA32},
    };
    for (const auto& [key, format] : cases) EXPECT_EQ(AssetsManager::GetTextureFormatByFileName(key), format) << key;
}

// Keys come from downloaded records: none of these may name a file outside the package.
TEST_F(KeyResolution, HostileKeysAreRefusedWithOneLogLineEach) {
    // "a/../../secret" goes down one folder and up two, ending above the package. The length 3
    // keeps the bytes after the NUL. The last two contain "atlas" and "audio", so they would
    // resolve by name alone if the check did not come first.
    const std::string hostile[] = {
        "/etc/passwd",          "../secret",  "a/../../secret", "..\\secret", "sub\\..\\..\\x",
        std::string("a\0b", 3), "../x-atlas", "/abs-audio",
    };
    engine::LogCapture log;
    for (const std::string& key : hostile) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(assets->GetResource(key));
        EXPECT_FALSE(assets->HasResource(key));
        auto& got = Track<engine::Object>();
        EXPECT_FALSE(assets->RegisterInScope<engine::Object>(1, 1, key, got.Fn()));
        // An accepted registration delivers at once, even with no content; a refused one must not
        // call back at all.
        EXPECT_TRUE(got.calls.empty());
        // Three calls have met this key by now, yet it is logged once.
        EXPECT_EQ(log.Count("Asset key refused: " + PackageLocation::Printable(key)), 1);
        EXPECT_EQ(assets->GetAssetPath(key), "");
    }
}

TEST_F(KeyResolution, ARefusedKeyIsLoggedWholeWithWhatToDo) {
    engine::LogCapture log;
    // 15 bytes: "page", the NUL and the ten characters after it. Built from the literal alone, the
    // string would end at "page".
    EXPECT_FALSE(assets->GetResource(std::string("page\0/../../etc", 15)));
    EXPECT_EQ(log.Count("Asset key refused: page\\x00/../../etc"), 1) << "the key is not cut at its NUL";
    EXPECT_TRUE(log.Contains("fix the key in the book source"));
    // Control bytes print as a backslash, x and two hex digits, while a real backslash stays as it
    // is.
    EXPECT_EQ(PackageLocation::Printable(std::string("a\0b\n\x7f", 5)), "a\\x00b\\x0a\\x7f");
    EXPECT_EQ(PackageLocation::Printable("dir\\name"), "dir\\name");
}

TEST_F(KeyResolution, AssetPathsStayInThePackage) {
    EXPECT_EQ(assets->GetAssetPath("marker.png"), std::filesystem::absolute(package).string() + "/marker.png");
    std::filesystem::create_symlink("/etc", package + "/outside");
    // The name has no ".." in it, so only following the link on disk shows that it leaves the
    // package.
    EXPECT_EQ(assets->GetAssetPath("outside/passwd"), "");
}

TEST(PackageLocation, NamesAreCheckedAndEscapedForAddresses) {
    struct Case {
        std::string name;
        bool safe;
    };
    // ".." is refused only as a whole part of the path, with either slash as separator, so
    // "a..b.png" and "...png" pass. Empty names, a leading slash and a NUL are refused too.
    // Percent signs mean nothing to this check.
    const Case names[] = {
        {"a.png", true},       {"dir/a.png", true},  {"a..b.png", true}, {"...png", true},  {"%2e%2e/x", true},
        {"", false},           {"/a", false},        {"\\a", false},     {"..", false},     {"a/..", false},
        {"a/../b", false},     {"a\\..\\b", false},  {std::string("a\0", 2), false},
    };
    for (const Case& c : names) EXPECT_EQ(PackageLocation::IsSafeName(c.name), c.safe) << c.name;

    const PackageLocation remote("http://127.0.0.1:8000/books/one/");
    EXPECT_FALSE(remote.isLocal());
    EXPECT_EQ(remote.Url("out.data"), "http://127.0.0.1:8000/books/one/out.data");
    // Left as they are, "#" and "?" would end the path part of the address and a shorter name
    // would be requested.
    EXPECT_EQ(remote.Url("my pic#1?.png"), "http://127.0.0.1:8000/books/one/my%20pic%231%3F.png");
    // The percent sign itself becomes %25, so a server that decodes once gets back the folder name
    // "%2e%2e" and not "..".
    EXPECT_EQ(remote.Url("%2e%2e/x.png"), "http://127.0.0.1:8000/books/one/%252e%252e/x.png");
    EXPECT_EQ(remote.FilePath("a.webp"), "http://127.0.0.1:8000/books/one/a.webp");
    EXPECT_FALSE(remote.Url("../x"));

    const PackageLocation local("/tmp/my books/one");
    EXPECT_TRUE(local.isLocal());
    EXPECT_EQ(local.Url("out.data"), "file:///tmp/my%20books/one/out.data");
    EXPECT_EQ(local.FilePath("a b.webp"), "/tmp/my books/one/a b.webp");
    // A file address is decoded and loses its trailing slash, giving the same folder as the plain
    // path.
    EXPECT_EQ(PackageLocation("file:///tmp/my%20books/one/").folder(), "/tmp/my books/one");
    EXPECT_EQ(PackageLocation("relative/book").folder(),
              (std::filesystem::current_path() / "relative/book").lexically_normal().string());
}

}  // namespace
}  // namespace assets_test
