#include "tools/bookpack/BookPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "foundation/data/BOR.h"
#include "foundation/data/LZF.h"
#include "tests/foundation/data/OutsideTools.h"
#include "tests/foundation/data/RandomTree.h"
#include "tests/foundation/data/TempDir.h"
#include "tools/bookpack/TypedJson.h"

namespace fs = std::filesystem;

namespace {

int RunTool(std::vector<std::string> args, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int status = BookPack::Run(args, o, e);
    out = o.str();
    err = e.str();
    return status;
}

TEST(BookPack, DecodeOfWhatEncodeWroteGivesBackTheSameTypedJson) {
    TempDir dir;
    std::mt19937 rng(3);
    for (int i = 0; i < 40; ++i) {
        const Value tree = RandomTree(rng, RandomTreeOptions{});
        const std::string text = TypedJson::Write(tree);
        WriteText(dir / "in.json", text);
        for (const char* name : {"out.data", "out.datalzf"}) {
            const bool lzf = std::string(name) == "out.datalzf";
            std::string out, err;
            std::vector<std::string> args{"encode", (dir / "in.json").string(), (dir / name).string()};
            if (lzf) args.push_back("--lzf");
            ASSERT_EQ(RunTool(args, out, err), 0) << err;
            ASSERT_EQ(RunTool({"decode", (dir / name).string()}, out, err), 0) << err;
            ASSERT_EQ(out, text) << name << " tree " << i;
        }
    }
}

TEST(BookPack, ErrorsNameTheFileAndPosition) {
    TempDir dir;
    WriteText(dir / "bad.json", "{\n  \"a\": 1.5\n}\n");
    std::string out, err;
    EXPECT_EQ(RunTool({"encode", (dir / "bad.json").string(), (dir / "x").string()}, out, err), 1);
    EXPECT_NE(err.find((dir / "bad.json").string() + ":2:8: a number with a fraction needs a tag"), std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(dir / "x"));

    WriteFile(dir / "cut.data", {0x00, 0xA2, 0x01});
    EXPECT_EQ(RunTool({"decode", (dir / "cut.data").string()}, out, err), 1);
    EXPECT_NE(err.find("cut.data: input ends where a value should start at byte 3"), std::string::npos) << err;

    WriteFile(dir / "bad.datalzf", {0x00, 'a', 0x20, 0x10});
    EXPECT_EQ(RunTool({"decode", (dir / "bad.datalzf").string()}, out, err), 1);
    EXPECT_NE(err.find("bad.datalzf: corrupt or truncated LZF data"), std::string::npos) << err;

    EXPECT_EQ(RunTool({"decode", (dir / "missing").string()}, out, err), 1);
    EXPECT_EQ(RunTool({"frobnicate"}, out, err), 2);
    EXPECT_NE(err.find("usage:"), std::string::npos);
}

class BookPackBuild : public ::testing::Test {
protected:
    void SetUp() override {
        src = dir / "src";
        fs::create_directories(src / "sounds");
        WriteText(src / "book.json", "{\"uuid\": \"b1\", \"scenes\": []}");
        WriteText(src / "cover.png", "png");
        WriteText(src / "sounds" / "tap.ogg", "ogg");
        WriteText(src / ".DS_Store", "junk");
        fs::create_symlink("/etc/passwd", src / "link.txt");
    }

    TablePtr Record(const fs::path& file) {
        std::vector<uint8_t> bytes = ReadFile(file);
        if (file.extension() == ".datalzf") {
            const EncodeResult plain = LZF::Decompress(bytes);
            EXPECT_TRUE(plain) << plain.Message();
            bytes = plain.value;
        }
        const DecodeResult r = BOR::Decode(bytes);
        EXPECT_TRUE(r) << r.Message();
        return r.value.AsTable();
    }

    TempDir dir;
    fs::path src;
};

TEST_F(BookPackBuild, MakesAPackageFolderWithRecordAndAssets) {
    const fs::path out = dir / "pkg";
    std::string stdoutText, err;
    ASSERT_EQ(RunTool({"build", src.string(), out.string()}, stdoutText, err), 0) << err;
    EXPECT_NE(stdoutText.find("and 2 assets"), std::string::npos) << stdoutText;
    EXPECT_TRUE(fs::exists(out / "cover.png"));
    EXPECT_TRUE(fs::exists(out / "sounds" / "tap.ogg"));
    EXPECT_FALSE(fs::exists(out / ".DS_Store"));
    EXPECT_FALSE(fs::exists(out / "link.txt"));  // links are not followed out of the source
    EXPECT_FALSE(fs::exists(out / "book.json"));
    const TablePtr record = Record(out / "out.data");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Get("uuid")->AsString(), "b1");
    // Without a "files" list the build lists the assets it copied.
    const Value* files = record->Get("files");
    ASSERT_TRUE(files && files->IsList());
    ASSERT_EQ(files->AsList()->Count(), 2u);
    EXPECT_EQ((*files->AsList())[0].AsString(), "cover.png");
    EXPECT_EQ((*files->AsList())[1].AsString(), "sounds/tap.ogg");

    // Rebuilding compressed replaces the plain record, which the player would otherwise not read.
    ASSERT_EQ(RunTool({"build", src.string(), out.string(), "--lzf"}, stdoutText, err), 0) << err;
    EXPECT_FALSE(fs::exists(out / "out.data"));
    ASSERT_TRUE(Record(out / "out.datalzf"));
    EXPECT_EQ(Record(out / "out.datalzf")->Get("uuid")->AsString(), "b1");
}

TEST_F(BookPackBuild, RefusesAPackageInsideTheSourceAndWarnsAboutMissingFiles) {
    std::string out, err;
    EXPECT_EQ(RunTool({"build", src.string(), (src / "pkg").string()}, out, err), 1);
    EXPECT_NE(err.find("must not be inside the source folder"), std::string::npos);
    EXPECT_EQ(RunTool({"build", src.string(), (src.string() + "/")}, out, err), 1);

    WriteText(src / "book.json", "{\"files\": [\"cover.png\", \"gone.webp\"]}");
    EXPECT_EQ(RunTool({"build", src.string(), (dir / "pkg").string()}, out, err), 0) << err;
    EXPECT_NE(err.find("\"files\" lists gone.webp"), std::string::npos) << err;

    WriteText(src / "book.json", "[1]");
    EXPECT_EQ(RunTool({"build", src.string(), (dir / "pkg2").string()}, out, err), 1);
    EXPECT_NE(err.find("the book record must be an object"), std::string::npos);
}

TEST_F(BookPackBuild, SceneFilesJoinTheBookInNameOrderAndAreNotCopiedAsAssets) {
    WriteText(src / "book.json", "{\"uuid\": \"b1\", \"scenes\": [{\"id\": 1}]}");
    fs::create_directories(src / "scenes");
    WriteText(src / "scenes" / "20-two.json", "[{\"id\": 3}, {\"id\": 4}]");
    WriteText(src / "scenes" / "10-one.json", "{\"id\": 2}");
    WriteText(src / "scenes" / "notes.txt", "not a scene");
    const fs::path out = dir / "pkg";
    std::string stdoutText, err;
    ASSERT_EQ(RunTool({"build", src.string(), out.string()}, stdoutText, err), 0) << err;
    const TablePtr record = Record(out / "out.data");
    ASSERT_TRUE(record);
    const ListPtr scenes = record->Get("scenes")->AsList();
    ASSERT_TRUE(scenes);
    ASSERT_EQ(scenes->Count(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ((*scenes)[i].AsTable()->Get("id")->AsInt(), i + 1);
    EXPECT_FALSE(fs::exists(out / "scenes"));

    // A scene file that is not a scene names itself.
    WriteText(src / "scenes" / "30-bad.json", "7");
    EXPECT_EQ(RunTool({"build", src.string(), (dir / "pkg2").string()}, stdoutText, err), 1);
    EXPECT_NE(err.find("30-bad.json: a scene file holds a scene object"), std::string::npos) << err;
}

TEST(BookPack, TheBuiltToolRunsAsAProgram) {
    TempDir dir;
    WriteText(dir / "in.json", "{\"n\": {\"$f32\": 0.5}}");
    std::string output;
    const std::string tool = PB_BOOKPACK;
    ASSERT_EQ(RunCommand(tool + " encode " + (dir / "in.json").string() + " " + (dir / "out.data").string(), output), 0)
        << output;
    ASSERT_EQ(RunCommand(tool + " decode " + (dir / "out.data").string(), output), 0) << output;
    EXPECT_EQ(output, "{\n  \"n\": {\"$f32\": 0.5}\n}\n");
    EXPECT_EQ(RunCommand(tool + " decode " + (dir / "nothing").string(), output), 1);
}

}  // namespace
