/*
 * Tests the packer's encode, decode and build commands through their exit status, their messages
 * and the files they write. Most tests call the tool in process through RunTool; the last one
 * starts the built program. The build tests share a fixture with a small source folder and read
 * the written record back through Record. Status 1 stands for work that failed and 2 for a command
 * line the tool cannot use.
 */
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

// Both texts are overwritten and not added to, so a test can pass the same strings to many calls
// and see only the latest output.
int RunTool(std::vector<std::string> args, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int status = BookPack::Run(args, o, e);
    out = o.str();
    err = e.str();
    return status;
}

// Compares texts and not trees: the input is already in the form the writer produces, so decoding
// must give it back byte for byte, tags included.
TEST(BookPack, DecodeOfWhatEncodeWroteGivesBackTheSameTypedJson) {
    TempDir dir;
    // A fixed seed repeats the same random sequence on each run, so the tree number in a failure
    // message can be found again.
    std::mt19937 rng(3);
    for (int i = 0; i < 40; ++i) {
        const Value tree = RandomTree(rng, RandomTreeOptions{});
        const std::string text = TypedJson::Write(tree);
        WriteText(dir / "in.json", text);
        for (const char* name : {"out.data", "out.datalzf"}) {
            // Encoding is told to compress by an option, but decoding gets only the file and must
            // recognise the compressed form without help.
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
    // A failed encode must not leave an output file behind.
    EXPECT_FALSE(fs::exists(dir / "x"));

    // The input is three bytes long, at offsets 0 to 2, so the value that is missing would have
    // started at byte 3.
    WriteFile(dir / "cut.data", {0x00, 0xA2, 0x01});
    EXPECT_EQ(RunTool({"decode", (dir / "cut.data").string()}, out, err), 1);
    EXPECT_NE(err.find("cut.data: input ends where a value should start at byte 3"), std::string::npos) << err;

    WriteFile(dir / "bad.datalzf", {0x00, 'a', 0x20, 0x10});
    EXPECT_EQ(RunTool({"decode", (dir / "bad.datalzf").string()}, out, err), 1);
    EXPECT_NE(err.find("bad.datalzf: corrupt or truncated LZF data"), std::string::npos) << err;

    EXPECT_EQ(RunTool({"decode", (dir / "missing").string()}, out, err), 1);
    // An unknown command is a mistake in the call, not in a file, so it gets status 2 and the
    // usage text.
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
        // This file and the link below are here to be left out: a hidden file and a link that
        // leads outside the source folder.
        WriteText(src / ".DS_Store", "junk");
        fs::create_symlink("/etc/passwd", src / "link.txt");
    }

    // Reads a record in either form. The extension decides whether the bytes are decompressed
    // first, as the decoder takes only plain data. Callers check the returned pointer before they
    // use it.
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
    // Two assets are the cover and the sound; the book file, the hidden file and the link do not
    // count.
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
    // The list is in name order, and a file in a subfolder is given by its path from the source
    // folder.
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
    // The build collects files from subfolders of the source, so a package inside it would be
    // picked up as assets by the next build.
    EXPECT_EQ(RunTool({"build", src.string(), (src / "pkg").string()}, out, err), 1);
    EXPECT_NE(err.find("must not be inside the source folder"), std::string::npos);
    // The source folder itself, written with a trailing slash, must be recognised as the same
    // place despite the different spelling.
    EXPECT_EQ(RunTool({"build", src.string(), (src.string() + "/")}, out, err), 1);

    // A "files" list written by the author may name something that is not there; that draws a
    // warning, and the package is still made.
    WriteText(src / "book.json", "{\"files\": [\"cover.png\", \"gone.webp\"]}");
    EXPECT_EQ(RunTool({"build", src.string(), (dir / "pkg").string()}, out, err), 0) << err;
    EXPECT_NE(err.find("\"files\" lists gone.webp"), std::string::npos) << err;

    // Valid JSON, but a list has no place for the book's keys, so this is an error.
    WriteText(src / "book.json", "[1]");
    EXPECT_EQ(RunTool({"build", src.string(), (dir / "pkg2").string()}, out, err), 1);
    EXPECT_NE(err.find("the book record must be an object"), std::string::npos);
}

// The ids are numbered in the order the scenes should end up: 1 from the book itself, 2 from
// 10-one.json, then 3 and 4 from the list in 20-two.json. The files are written in the opposite
// order, so the result must come from sorting by name. A scene file may hold one scene or a list
// of them.
TEST_F(BookPackBuild, SceneFilesJoinTheBookInNameOrderAndAreNotCopiedAsAssets) {
    WriteText(src / "book.json", "{\"uuid\": \"b1\", \"scenes\": [{\"id\": 1}]}");
    fs::create_directories(src / "scenes");
    WriteText(src / "scenes" / "20-two.json", "[{\"id\": 3}, {\"id\": 4}]");
    WriteText(src / "scenes" / "10-one.json", "{\"id\": 2}");
    // Not a scene file, so it neither joins the book nor fails the build.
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

// Files from a --with folder are packed as if they lay in the source, at the same relative paths.
// Here that folder plays the part of generated output.
TEST_F(BookPackBuild, WithFoldersJoinThePackageAndTheirScenesFollowTheSources) {
    WriteText(src / "book.json", "{\"uuid\": \"b1\", \"scenes\": [{\"id\": 1}]}");
    fs::create_directories(src / "scenes");
    WriteText(src / "scenes" / "20-src.json", "{\"id\": 2}");
    const fs::path gen = dir / "generated";
    fs::create_directories(gen / "scenes");
    fs::create_directories(gen / "art");
    WriteText(gen / "art" / "sun.png", "png");
    fs::create_directories(src / "art");
    WriteText(src / "art" / "sun.svg", "<svg/>");  // drawn source of the picture, not packed
    WriteText(gen / "page1.opus", "opus");
    // Its name sorts before 20-src.json, so sorting all scene files together would put id 3 ahead
    // of id 2 and fail the order check below.
    WriteText(gen / "scenes" / "10-gen.json", "{\"id\": 3}");
    const fs::path out = dir / "pkg";
    std::string stdoutText, err;
    ASSERT_EQ(RunTool({"build", src.string(), out.string(), "--with", gen.string()}, stdoutText, err), 0) << err;
    EXPECT_TRUE(fs::exists(out / "art" / "sun.png"));
    EXPECT_FALSE(fs::exists(out / "art" / "sun.svg"));
    EXPECT_TRUE(fs::exists(out / "page1.opus"));
    EXPECT_TRUE(fs::exists(out / "cover.png"));
    EXPECT_FALSE(fs::exists(out / "scenes"));
    const TablePtr record = Record(out / "out.data");
    ASSERT_TRUE(record);
    const ListPtr scenes = record->Get("scenes")->AsList();
    ASSERT_EQ(scenes->Count(), 3u);
    // The source's scene files come before a --with folder's, whatever their names.
    for (int i = 0; i < 3; ++i) EXPECT_EQ((*scenes)[i].AsTable()->Get("id")->AsInt(), i + 1);
    std::vector<std::string> files;
    for (const Value& f : *record->Get("files")->AsList()) files.push_back(f.AsString());
    // The list covers both folders in one name order, without showing which folder a file came
    // from.
    EXPECT_EQ(files, (std::vector<std::string>{"art/sun.png", "cover.png", "page1.opus", "sounds/tap.ogg"}));

    // A file both folders hold is refused, naming both copies, and no package is written.
    WriteText(gen / "cover.png", "other png");
    EXPECT_EQ(RunTool({"build", src.string(), (dir / "pkg2").string(), "--with", gen.string()}, stdoutText, err), 1);
    EXPECT_NE(err.find((src / "cover.png").string()), std::string::npos) << err;
    EXPECT_NE(err.find((gen / "cover.png").string()), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "pkg2" / "out.data"));

    // A folder that does not exist is a failed build, status 1, while --with and no folder after
    // it is a broken command line, status 2.
    EXPECT_EQ(RunTool({"build", src.string(), (dir / "pkg3").string(), "--with", (dir / "none").string()}, stdoutText, err), 1);
    EXPECT_NE(err.find("none: not a folder"), std::string::npos) << err;
    EXPECT_EQ(RunTool({"build", src.string(), (dir / "pkg3").string(), "--with"}, stdoutText, err), 2);
    // The rule against a package inside its own input holds for --with folders too, with the same
    // message.
    EXPECT_EQ(RunTool({"build", src.string(), (gen / "pkg").string(), "--with", gen.string()}, stdoutText, err), 1);
    EXPECT_NE(err.find("must not be inside the source folder"), std::string::npos) << err;
}

// Covers includes inside included files, and files found across folders: size.json lies in the
// source but takes width.json from the --with folder.
TEST_F(BookPackBuild, IncludedJsonReplacesItsTableAndIsNotCopied) {
    const fs::path gen = dir / "generated";
    fs::create_directories(gen / "scenes");
    WriteText(src / "book.json", "{\"uuid\": \"b1\", \"size\": {\"$include\": \"size.json\"}, \"scenes\": []}");
    WriteText(src / "size.json", "{\"w\": {\"$include\": \"width.json\"}}");
    // An included file need not hold a table. This one is a single tagged number and takes the
    // place of the whole include, so "w" becomes the float 0.5; the timings file puts a list there
    // in the same way.
    WriteText(gen / "width.json", "{\"$f32\": 0.5}");
    WriteText(gen / "page.timings.json", "[{\"word\": \"Hello\", \"at\": 0}]");
    WriteText(gen / "scenes" / "10-page.json",
              "{\"id\": 1, \"timings\": {\"$include\": \"page.timings.json\"}, "
              "\"mesh\": {\"$include\": \"words.json\", \"materials\": [\"text\"], \"uv0\": 2}}");
    WriteText(gen / "words.json", "{\"uv0\": 1, \"indices\": [0]}");
    const fs::path out = dir / "pkg";
    std::string stdoutText, err;
    ASSERT_EQ(RunTool({"build", src.string(), out.string(), "--with", gen.string()}, stdoutText, err), 0) << err;
    const TablePtr record = Record(out / "out.data");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Get("size")->AsTable()->Get("w")->AsFloat(), 0.5f);
    const TablePtr scene = (*record->Get("scenes")->AsList())[0].AsTable();
    EXPECT_EQ((*scene->Get("timings")->AsList())[0].AsTable()->Get("word")->AsString(), "Hello");
    // Keys beside an include are added to the included table, or replace its own.
    const TablePtr mesh = scene->Get("mesh")->AsTable();
    // Both sides have "uv0": the included file says 1, the table holding the include says 2, and
    // the table wins. The indices come only from the file and the materials only from the table,
    // and both are kept.
    EXPECT_EQ(mesh->Get("uv0")->AsInt(), 2);
    EXPECT_TRUE(mesh->Get("indices")->IsList());
    EXPECT_EQ((*mesh->Get("materials")->AsList())[0].AsString(), "text");
    for (const char* merged : {"size.json", "width.json", "page.timings.json"}) EXPECT_FALSE(fs::exists(out / merged)) << merged;

    // Refused includes: each names the file and line of the include and what to do.
    const struct {
        const char* sizeJson;
        const char* message;
    } cases[] = {
        {"{\"$include\": \"../secret.json\"}", "plain file name"},
        {"{\"$include\": \"/etc/passwd\"}", "plain file name"},
        {"{\"$include\": \"sub/x.json\"}", "plain file name"},
        {"{\"$include\": 3}", "$include needs a file name"},
        {"{\"$include\": \"gone.json\"}", "no file gone.json in " },
        {"{\"$include\": \"size.json\"}", "nested more than"},
        {"{\"$include\": \"bad.json\", \"w\": 1}", "bad.json:1:5: a number with a fraction needs a tag"},
        {"{\"$include\": \"page.timings.json\", \"w\": 1}", "needs a file holding a table"},
        {"{\n  \"w\": {\"$include\": \"bad.json\"}}", "bad.json:1:5: a number with a fraction needs a tag"},
    };
    WriteText(gen / "bad.json", "[1, 2.5]");
    for (const auto& c : cases) {
        WriteText(src / "size.json", c.sizeJson);
        EXPECT_EQ(RunTool({"build", src.string(), (dir / "pkg2").string(), "--with", gen.string()}, stdoutText, err), 1)
            << c.sizeJson;
        // Even when the mistake lies in the included file, the message must also lead back to the
        // file with the include.
        EXPECT_NE(err.find("size.json:"), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.sizeJson << "\n" << err;
    }
    // Outside a build the tag means nothing and is refused as before.
    EXPECT_FALSE(TypedJson::Read("{\"$include\": \"x.json\"}"));
}

// Runs the program as a separate process, which also covers what in-process calls pass by: its
// handling of arguments, its standard output and its exit code.
TEST(BookPack, TheBuiltToolRunsAsAProgram) {
    TempDir dir;
    WriteText(dir / "in.json", "{\"n\": {\"$f32\": 0.5}}");
    std::string output;
    const std::string tool = PB_BOOKPACK;
    ASSERT_EQ(RunCommand(tool + " encode " + (dir / "in.json").string() + " " + (dir / "out.data").string(), output), 0)
        << output;
    ASSERT_EQ(RunCommand(tool + " decode " + (dir / "out.data").string(), output), 0) << output;
    // The input was written on one line; the output has the writer's own layout, indented by two
    // spaces and ending in a newline.
    EXPECT_EQ(output, "{\n  \"n\": {\"$f32\": 0.5}\n}\n");
    EXPECT_EQ(RunCommand(tool + " decode " + (dir / "nothing").string(), output), 1);
}

}  // namespace
