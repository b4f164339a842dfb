/*
 * Builds a small book with the packaging tool and loads it through the asset manager, once from
 * its folder and once from a local web server. BuiltBook writes the sources and runs the build in
 * SetUp. LoadEverything opens one location, subscribes to keys of several kinds and turns each
 * delivery into text, so that two loads compare as plain maps. The second test replaces the built
 * record with one whose names try to leave the package and checks which contents arrive. Both
 * unload before the next location is opened, because one manager serves them all.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "foundation/data/JSON.h"
#include "tests/player/assets/AssetsTestSupport.h"
#include "testing/servers/TestServer.h"
#include "tools/bookpack/BookPack.h"

namespace assets_test {
namespace {

// Subscriber and LoadScope must be given the same number, or the load would not cover the
// subscribed keys.
constexpr int32_t kProject = 1;

// A book source built by the packaging tool, with some files in a bundle, opened from its folder
// and from a web server: every key must arrive the same either way.
class BuiltBook : public AssetsFixture {
protected:
    // The base SetUp runs first because it creates the package folder and the manager. Sources go
    // under "src" and the build writes to "book", both inside the test's temporary folder.
    void SetUp() override {
        AssetsFixture::SetUp();
        temp.Write("src/book.json",
                   R"({"uuid": "built", "groups": {"extras": ["inbundle.png", "chime.wav", "notes.bor"]}})");
        // Each picture has its own size and each sound its own length, so content delivered under
        // the wrong key shows up in the compared text.
        temp.Write("src/pic.png", Png(5, 3, {200, 10, 10, 255}));
        temp.Write("src/data.bor", "loose bytes");
        temp.Write("src/tree.borlzf", BorLzf(Record({"x"})));
        temp.Write("src/cover-atlas.webp", Webp(7, 2, {10, 200, 10, 255}));
        temp.Write("src/tap.wav", Wav(300));
        temp.Write("src/pages/p1.jpg", Text(engine::ImageCodec::EncodeJpeg([] {
            engine::Image image(9, 4, engine::TextureFormat::RGB24);
            image.Fill({1, 2, 3, 255});
            return image;
        }())));
        temp.Write("src/inbundle.png", Png(11, 1, {1, 1, 200, 255}));
        temp.Write("src/chime.wav", Wav(120));
        temp.Write("src/notes.bor", "bundled bytes");
        std::ostringstream out, err;
        ASSERT_EQ(BookPack::Run({"build", temp / "src", package, "--lzf", "--bundle"}, out, err), 0) << err.str();
    }

    // What each key delivered, as text.
    std::map<std::string, std::string> LoadEverything(const std::string& where) {
        // Returned empty when the location does not open, which then fails the caller's
        // comparison.
        std::map<std::string, std::string> seen;
        if (!Open(where)) return seen;
        const engine::Object* s = Subscriber(kProject);
        for (const char* key : {"pic", "cover-atlas", "inbundle", "pages/p1"}) {
            // Registering delivers at once, with nothing, so an entry starts as "none" and the
            // later delivery overwrites it. `key` is captured by value because the loop variable
            // changes; it points to a literal, which outlives the callback.
            assets->Register<engine::Texture2D>(s, key, [&seen, key](const std::shared_ptr<engine::Texture2D>& t) {
                seen[key] = t ? "texture " + std::to_string(t->width()) + "x" + std::to_string(t->height()) : "none";
            });
        }
        for (const char* key : {"tap", "chime"}) {
            assets->Register<engine::AudioClip>(s, key, [&seen, key](const std::shared_ptr<engine::AudioClip>& c) {
                seen[key] = c ? "clip " + std::to_string(c->samples()) : "none";
            });
        }
        for (const char* key : {"data", "notes"}) {
            assets->Register<ByteArray>(s, key, [&seen, key](const std::shared_ptr<ByteArray>& b) {
                seen[key] = b ? "bytes " + Text(*b) : "none";
            });
        }
        assets->Register<Hashtable>(s, "tree", [&seen](const TablePtr& t) {
            seen["tree"] = t ? "table " + JSON::JsonEncode(Value(t)).ValueOr("?") : "none";
        });
        EXPECT_TRUE(LoadAndWait([&](auto done) { assets->LoadScope(kProject, done); }));
        // Deliveries after the load would write into `seen` after we return it.
        for (auto& [key, r] : assets->resources) r->callbacks.clear();
        // Must come after the callbacks are cleared: releasing content delivers nothing to its
        // subscribers, which would turn the entries back into "none".
        assets->UnloadAll();
        return seen;
    }
};

TEST_F(BuiltBook, TheSameBookFromAFolderAndOverHttpDeliversTheSameContent) {
    EXPECT_TRUE(std::filesystem::exists(package + "/extras.bundle"));
    EXPECT_FALSE(std::filesystem::exists(package + "/inbundle.png")) << "bundled files do not lie loose";
    const std::map<std::string, std::string> expected = {
        {"pic", "texture 5x3"},          {"cover-atlas", "texture 7x2"}, {"inbundle", "texture 11x1"},
        {"pages/p1", "texture 9x4"},     {"tap", "clip 300"},            {"chime", "clip 120"},
        {"data", "bytes loose bytes"},   {"notes", "bytes bundled bytes"},
        {"tree", "table " + JSON::JsonEncode(Record({"x"})).ValueOr("?")},
    };
    EXPECT_EQ(LoadEverything(package), expected);

    // The server hands out the very folder just read, so a difference can only come from the way
    // the files travel.
    pbtest::TestServer server(ServeFolder(package));
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(LoadEverything(server.Url("/")), expected);
    EXPECT_EQ(server.CountRequests("/extras.bundle"), 1) << "one fetch serves every member";
    EXPECT_EQ(server.CountRequests("/out.datalzf"), 1);
    // A counted path also matches longer ones that begin with it, so "/out.data" counts the
    // request for "/out.datalzf" too. One match in all means the plain record was not asked for.
    EXPECT_EQ(server.CountRequests("/out.data"), 1) << "the compressed record was there";
}

// Names in a record cannot reach files outside the package, however they are spelled.
TEST_F(BuiltBook, HostileNamesInTheRecordReachNothingOutsideThePackage) {
    temp.Write("secret.bor", "secret");
    // A folder literally named "%2e%2e" inside the package. Decoded, the name would mean the
    // parent folder, where no inside.bor exists.
    temp.Write("book/%2e%2e/inside.bor", "inside");
    // Both links have harmless-looking names but lead to the folder above the package, where
    // secret.bor lies.
    std::filesystem::create_symlink(temp / "secret.bor", package + "/link.bor");
    std::filesystem::create_symlink(temp.path(), package + "/up");
    Value record = Record({"../secret.bor", "link.bor", "up/secret.bor", "%2e%2e/inside.bor", "%2e%2e/secret.bor"},
                          {{"../escape", {"x.bor"}}});
    // Written compressed because the build left an out.datalzf, which is read in preference to
    // out.data.
    PutRecord(record, true);  // replaces the built record
    pbtest::TestServer server(ServeFolder(package));
    ASSERT_TRUE(server.Start());
    for (const std::string& where : {package, server.Url("/")}) {
        SCOPED_TRACE(where);
        const bool local = where == package;
        ASSERT_TRUE(Open(where));
        std::map<std::string, std::string> seen;
        const engine::Object* s = Subscriber(kProject);
        for (const char* key : {"../secret", "link", "up/secret", "%2e%2e/inside", "%2e%2e/secret", "x"}) {
            assets->Register<ByteArray>(s, key, [&seen, key](const std::shared_ptr<ByteArray>& b) {
                // Empty deliveries are skipped, so a key that yields nothing has no entry in
                // `seen`.
                if (b) seen[key] = Text(*b);
            });
        }
        EXPECT_FALSE(assets->HasResource("../escape")) << "a group name that leaves the package is refused";
        engine::LogCapture quiet;
        EXPECT_TRUE(LoadAndWait([&](auto done) { assets->LoadScope(kProject, done); }));
        for (auto& [key, r] : assets->resources) r->callbacks.clear();
        // An escape in a name stays part of the name; on disk, links leading out are not followed
        // (behind an address, what a link means is the server's business).
        for (const auto& [key, text] : seen)
            if (local || (key != "link" && key != "up/secret")) {
                EXPECT_NE(text, "secret") << key;
            }
        // Getting this content shows the name was taken letter by letter, both on disk and in an
        // address.
        EXPECT_EQ(seen["%2e%2e/inside"], "inside");
        assets->UnloadAll();
    }
}

}  // namespace
}  // namespace assets_test
