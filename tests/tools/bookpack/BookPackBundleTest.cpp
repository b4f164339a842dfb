/*
 * Builds a small book with groups and checks that each group becomes a zip archive in the package,
 * and that its files are then neither copied loose nor listed in the record. Build writes
 * book.json and runs the tool in process, leaving its output in the fixture for the test to read.
 * The archives are read back both by the system's unzip and by the engine's own reader.
 */
#include "tools/bookpack/BookPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "engine/platform/ZipReader.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/BOR.h"
#include "foundation/data/Hashtable.h"
#include "tests/foundation/data/OutsideTools.h"
#include "tests/foundation/data/TempDir.h"

namespace fs = std::filesystem;

namespace {

class BookPackBundle : public ::testing::Test {
protected:
    void SetUp() override {
        src = dir / "src";
        fs::create_directories(src / "sounds");
        WriteText(src / "cover.png", "cover");
        WriteText(src / "a.png", "picture a");
        WriteText(src / "sounds" / "tap.ogg", "tap sound");
        WriteText(src / "notes.bor", "notes");
    }

    // Bundles by default; an empty list of extra arguments gives a plain build. The output texts
    // are replaced on each call, so they belong to the latest build.
    int Build(const std::string& bookJson, std::vector<std::string> extra = {"--bundle"}) {
        WriteText(src / "book.json", bookJson);
        std::vector<std::string> args{"build", src.string(), out.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream o, e;
        const int status = BookPack::Run(args, o, e);
        stdoutText = o.str();
        err = e.str();
        return status;
    }

    // Reads the uncompressed record, so it fits builds made without compression. A record without
    // a "files" entry gives an empty list.
    std::vector<std::string> Files() {
        const DecodeResult r = BOR::Decode(ReadFile(out / "out.data"));
        EXPECT_TRUE(r) << r.Message();
        std::vector<std::string> names;
        if (const Value* files = r.value.AsTable()->Get("files"))
            for (const Value& f : *files->AsList()) names.push_back(f.AsString());
        return names;
    }

    // Member names as the outside unzip lists them.
    std::set<std::string> UnzipListing(const fs::path& archive) {
        std::string listing;
        // The -Z1 option prints bare member names, one to a line. Collecting them in a set leaves
        // the order inside the archive open.
        EXPECT_EQ(RunCommand("unzip -Z1 " + archive.string(), listing), 0) << listing;
        std::set<std::string> names;
        std::istringstream lines(listing);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) names.insert(line);
        return names;
    }

    TempDir dir;
    fs::path src, out = dir / "pkg";
    std::string stdoutText, err;
};

TEST_F(BookPackBundle, GroupFilesGoIntoTheirBundleUnderAssetsFiles) {
    // The group with a file in a subfolder shows that a member keeps its path from the source,
    // here sounds/tap.ogg, behind the assets/files/ prefix.
    ASSERT_EQ(Build(R"({"groups": {"pics": ["a.png", "sounds/tap.ogg"], "data": ["notes.bor"]}})"), 0) << err;
    EXPECT_NE(stdoutText.find("and 2 bundles"), std::string::npos) << stdoutText;
    EXPECT_EQ(UnzipListing(out / "pics.bundle"), (std::set<std::string>{"assets/files/a.png", "assets/files/sounds/tap.ogg"}));
    EXPECT_EQ(UnzipListing(out / "data.bundle"), (std::set<std::string>{"assets/files/notes.bor"}));

    // Listing the names proves nothing about the bytes, so one member is also unpacked and
    // compared with what SetUp wrote.
    auto zip = engine::ZipReader::Open(ReadFile(out / "pics.bundle"));
    ASSERT_TRUE(zip);
    auto tap = zip->Read("assets/files/sounds/tap.ogg");
    ASSERT_TRUE(tap);
    EXPECT_EQ(std::string(tap->begin(), tap->end()), "tap sound");

    // Bundled files do not also lie loose, and the listed loose files are the others.
    EXPECT_FALSE(fs::exists(out / "a.png"));
    EXPECT_FALSE(fs::exists(out / "sounds" / "tap.ogg"));
    EXPECT_TRUE(fs::exists(out / "cover.png"));
    // Of the four source files three went into bundles, which leaves the cover alone.
    EXPECT_EQ(Files(), std::vector<std::string>{"cover.png"});
    // Searching backwards from position 0 can only match at the very start, so this asks whether a
    // name begins with the prefix.
    for (const auto& entry : fs::directory_iterator(out))
        EXPECT_NE(entry.path().filename().string().rfind(".bundle-", 0), 0u) << "staging left behind";
}

TEST_F(BookPackBundle, WithoutTheOptionGroupsChangeNothing) {
    ASSERT_EQ(Build(R"({"groups": {"pics": ["a.png"]}})", {}), 0) << err;
    EXPECT_FALSE(fs::exists(out / "pics.bundle"));
    EXPECT_TRUE(fs::exists(out / "a.png"));
}

TEST_F(BookPackBundle, BadGroupsFailOrWarn) {
    struct Case {
        const char* json;
        int status;
        const char* message;
    };
    // A group's name becomes a file name, so one with a slash would put the archive outside the
    // package folder or in a subfolder; those builds are refused with status 1. A listed file that
    // is missing, or listed as loose and bundled at once, only draws a warning and the build goes
    // on.
    const Case cases[] = {
        {R"({"groups": {"../up": ["a.png"]}})", 1, "group name ../up cannot name a bundle file"},
        {R"({"groups": {"a/b": ["a.png"]}})", 1, "group name a/b cannot name a bundle file"},
        {R"({"groups": ["a.png"]})", 1, "\"groups\" must be an object"},
        {R"({"groups": {"pics": ["a.png", "ghost.png"]}})", 0, "group pics lists ghost.png, which is not in the source"},
        {R"({"files": ["a.png", "cover.png"], "groups": {"pics": ["a.png"]}})", 0,
         "\"files\" lists a.png, which goes into a bundle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Each case starts without a package, so an out.data found afterwards can only come from
        // that case.
        fs::remove_all(out);
        EXPECT_EQ(Build(c.json), c.status);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        if (c.status != 0) {
            EXPECT_FALSE(fs::exists(out / "out.data"));
        }
    }
}

}  // namespace
