/*
 * Runs the packer's check and build commands in process on small books written to a temporary
 * folder, and compares the exit status and the printed findings. The tests start from one
 * well-formed scene, swap a piece of its text with Replace, and wrap it with Book; Check then
 * writes the result as book.json and runs the command on it. Expected line numbers count the lines
 * of that scene text, so adding or removing a line there moves them. The last two tests read the
 * player's own action sources, which ties the entry points the check accepts to those the actions
 * really take.
 */
#include "tools/bookpack/BookCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "player/actions/ActionFactory.h"
#include "tests/foundation/data/OutsideTools.h"
#include "tests/foundation/data/TempDir.h"
#include "tools/bookpack/BookPack.h"

namespace fs = std::filesystem;

namespace {

// A page as an author writes it: camera, one picture with a tap that starts a timer.
const char* kGoodScene = R"({
  "id": 10, "name": "Page", "type": "scene2d",
  "nodes": [
    {"id": 11, "name": "Camera", "position": {"$v3": [0, 0, -10]}, "components": {"camera": {}}},
    {"id": 12, "name": "Sun", "position": {"$v3": [3, 2, 0]},
     "components": {"mesh": {"materials": [{"key": "sun"}]}}}
  ],
  "actions": [
    {"type": "TapTween", "id": 13, "objects": [12], "relations": [{"action": 14, "out": "Complete", "in": "Start"}]},
    {"type": "Timer", "id": 14, "time": 1}
  ]
})";

std::string Book(const std::string& scenes) {
    return "{\"uuid\": \"check\", \"scenes\": [" + scenes + "]}";
}

std::string ReadText(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Changes the first match only. A search text that is not found fails the test and returns the
// text unchanged; otherwise a reworded scene would leave a case testing the good book without
// anyone noticing.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class BookCheckTest : public ::testing::Test {
protected:
    // The picture holds three letters and no image data, and a book using it still passes, so
    // these tests depend on the file being there and not on its content.
    void SetUp() override {
        src = dir / "src";
        fs::create_directories(src);
        WriteText(src / "sun.png", "png");
    }

    // Overwrites book.json on each call, so one test can check several books in turn; other files
    // in the source folder stay. Returns the tool's status: 0 with nothing to warn about, 1 with
    // at least one warning. Notes leave it at 0. Standard output is dropped.
    int Check(const std::string& bookJson, std::string& err) {
        WriteText(src / "book.json", bookJson);
        std::ostringstream o, e;
        const int status = BookPack::Run({"check", src.string()}, o, e);
        err = e.str();
        return status;
    }

    TempDir dir;
    fs::path src;
};

// The baseline for the rest: since the untouched scene gives no output at all, a finding in
// another test comes from the text that test replaced.
TEST_F(BookCheckTest, AWellFormedBookHasNothingToReport) {
    std::string err;
    EXPECT_EQ(Check(Book(kGoodScene), err), 0) << err;
    EXPECT_EQ(err, "");
}

// The key has no extension and names a path from the source folder. Only art/moon.svg exists, with
// no moon.png beside it, so the check has to count the drawing as the picture.
TEST_F(BookCheckTest, ADrawingStandsForThePictureTheBuildRendersFromIt) {
    fs::create_directories(src / "art");
    WriteText(src / "art" / "moon.svg", "<svg/>");
    std::string err;
    EXPECT_EQ(Check(Book(Replace(kGoodScene, "\"sun\"", "\"art/moon\"")), err), 0) << err;
}

// Each mistake an author makes, as the check words it: the file and line of the record, its id and
// what to do.
TEST_F(BookCheckTest, EachMistakeIsNamedWithItsLineAndRecord) {
    const struct {
        const char* what;
        std::string book;
        const char* line;  // of the record the finding names
        // Only the start of the message is needed, since it is searched for as a substring; a list
        // of allowed names after "use one of" can grow without touching the case.
        const char* message;
    } cases[] = {
        {"unknown component", Book(Replace(kGoodScene, "\"mesh\"", "\"mesh_typo\"")), ":5:",
         "node 12 \"Sun\" has the component \"mesh_typo\", which the player does not know; use one of"},
        {"unknown action", Book(Replace(kGoodScene, "\"Timer\"", "\"Timr\"")), ":10:",
         "action 14 has the type \"Timr\", which the player does not know"},
        {"picture with no file", Book(Replace(kGoodScene, "\"sun\"", "\"moon\"")), ":5:",
         "node 12 \"Sun\" names the picture \"moon\", but no file of the book is moon"},
        {"sound with no file",
         Book(Replace(kGoodScene, "\"objects\": [12],", "\"objects\": [12], \"audio\": {\"key\": \"boing\"},")), ":9:",
         "action 13 names the sound \"boing\""},
        {"font with no file", Book(Replace(kGoodScene, "\"objects\": [12],", "\"objects\": [12], \"font\": \"Comic\",")),
         ":9:", "action 13 names the font \"Comic\", but the book has no Comic.ttf or Comic.otf"},
        {"no camera", Book(Replace(kGoodScene, "\"camera\": {}", "\"ui_text\": {}")), ":1:",
         "scene 10 \"Page\" has no camera: it shows nothing"},
        {"unknown scene type", Book(Replace(kGoodScene, "\"scene2d\"", "\"scene_2d\"")), ":1:",
         "scene 10 \"Page\" has \"type\" \"scene_2d\", which is no scene type: it is taken as a main menu; give it one of mainmenu,"},
        {"missing scene type", Book(Replace(kGoodScene, "\"type\": \"scene2d\",", "")), ":1:", "scene 10 \"Page\" has no \"type\""},
        {"two main menus",
         Book(Replace(kGoodScene, "scene2d", "mainmenu") + ", {\"id\": 20, \"type\": \"mainmenu\", \"nodes\": []}"), ":12:",
         "scene 20 is a second main menu"},
        {"id used twice", Book(Replace(kGoodScene, "\"id\": 14", "\"id\": 12")), ":10:",
         "action id 12 is taken already by the node at "},
        {"relation to a missing action", Book(Replace(kGoodScene, "\"action\": 14", "\"action\": 99")), ":9:",
         "action 13: a relation names action 99, which the book does not have"},
        {"relation to a node", Book(Replace(kGoodScene, "\"action\": 14", "\"action\": 12")), ":9:",
         "action 13: a relation names node 12, not an action"},
        {"unknown entry point", Book(Replace(kGoodScene, "\"in\": \"Start\"", "\"in\": \"Begin\"")), ":9:",
         "action 13: a relation calls the entry point \"Begin\", which the \"Timer\" action 14 does not have"},
        {"no exit point", Book(Replace(kGoodScene, "\"out\": \"Complete\", ", "")), ":9:", "action 13: a relation has no \"out\""},
        {"outside the picture", Book(Replace(kGoodScene, "[3, 2, 0]", "[30, 2, 0]")), ":5:",
         "node 12 \"Sun\" stands at (30, 2), outside what the camera shows"},
        {"unknown popup game", Book(Replace(Replace(kGoodScene, "\"scene2d\"", "\"popup\""), "\"nodes\"", "\"popup\": \"chess\", \"nodes\"")),
         ":1:", "scene 10 \"Page\" has the popup kind \"chess\", which the player does not know"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        EXPECT_EQ(Check(c.book, err), 1) << err;
        // Joined into one string so that file, line and message must belong to the same finding;
        // looking for them separately could match parts of different ones.
        const std::string expected = (src / "book.json").string() + std::string(c.line) + " warning: " + c.message;
        EXPECT_NE(err.find(expected), std::string::npos) << "expected " << expected << "\nin\n" << err;
    }
}

// Positions add up along the parents: the child's own 27 plus Sun's 3 puts it at x 30, and 0 plus
// 2 at y 2, which is the place the message gives.
TEST_F(BookCheckTest, ChildNodesStandWhereTheirParentsPutThemAndTheCameraDecidesWhatShows) {
    // The child is at 20 + 10 = 30 across: outside. The second scene's camera looks at x 30.
    const std::string nested = Replace(kGoodScene, "\"components\": {\"mesh\"",
                                       "\"nodes\": [{\"id\": 15, \"position\": {\"$v3\": [27, 0, 0]}, "
                                       "\"components\": {\"mesh\": {}}}], \"components\": {\"mesh\"");
    std::string err;
    EXPECT_EQ(Check(Book(nested), err), 1);
    EXPECT_NE(err.find("node 15 stands at (30, 2)"), std::string::npos) << err;
    // Sun itself stands at (3, 2), in view, so the finding must name the child and not its parent.
    EXPECT_EQ(err.find("node 12"), std::string::npos) << err;

    // Moves the camera to x 30 and Sun to 28, which puts Sun 2 from the camera's centre. The child
    // goes along with its parent to 28 + 27 = 55, and no finding is expected for it either. Each
    // pattern occurs first at the position it is meant to change.
    const std::string moved = Replace(Replace(nested, "[0, 0, -10]", "[30, 0, -10]"), "[3, 2, 0]", "[28, 2, 0]");
    EXPECT_EQ(Check(Book(moved), err), 0) << err;
}

// A node may start outside the picture if something on the page can bring it in. The check has to
// work out where the move ends: a move that ends outside, moves a different node or only scales
// must not silence the warning.
TEST_F(BookCheckTest, ANodeThePageBringsIntoViewIsNotReportedAsUnseen) {
    // Sun starts at x 30, the place reported as unseen elsewhere in these tests, so a case that
    // expects silence shows that its added action made the difference.
    const std::string away = Replace(kGoodScene, "[3, 2, 0]", "[30, 2, 0]");
    // Puts the extra action behind the timer on the same line, so the line numbers of the scene
    // stay as they were.
    auto withAction = [&](const std::string& action) {
        return Replace(away, "{\"type\": \"Timer\", \"id\": 14, \"time\": 1}", "{\"type\": \"Timer\", \"id\": 14, \"time\": 1}, " + action);
    };
    // A drawer below the picture that a "PANEL" button slides up by "movement", with a toy inside.
    auto drawer = [&](const char* movement) {
        // The toy rests at 0 + 2 across and -17 + 1 = -16 up. A movement of 11 brings it to -5, in
        // view; a movement of 1 only to -15, still outside. The finding then gives the resting
        // place, (2, -16), not the place after the slide. Sun is put back behind the drawer
        // unchanged.
        return Replace(kGoodScene, "{\"id\": 12, \"name\": \"Sun\", \"position\": {\"$v3\": [3, 2, 0]},",
                       std::string("{\"id\": 15, \"name\": \"Drawer\", \"position\": {\"$v3\": [0, -17, 0]}, \"components\": "
                                   "{\"button\": {\"ui_type\": \"PANEL\", \"movement\": {\"$v2\": ") +
                           movement + "}}}, \"nodes\": [{\"id\": 16, \"name\": \"Toy\", \"position\": {\"$v3\": [2, 1, 0]}, "
                                      "\"components\": {\"mesh\": {}}}]},\n    {\"id\": 12, \"name\": \"Sun\", \"position\": {\"$v3\": [3, 2, 0]},");
    };
    // An absolute target replaces the position, while an offset is added to it: 30 - 27 = 3 brings
    // Sun back to where the good scene has it.
    const struct {
        const char* what;
        std::string scene;
        const char* unseen;  // the node still reported, or none
    } cases[] = {
        {"moved in by a Transform", withAction("{\"type\": \"Transform\", \"id\": 15, \"objects\": [12], \"transform_type\": \"position\", "
                                               "\"target_vector\": {\"$v3\": [3, 2, 0]}}"),
         nullptr},
        {"moved in by an offset", withAction("{\"type\": \"Transform\", \"id\": 15, \"objects\": [12], \"transform_type\": \"position\", "
                                             "\"is_offset\": true, \"target_vector\": {\"$v3\": [-27, 0, 0]}}"),
         nullptr},
        {"moved, but still outside", withAction("{\"type\": \"Transform\", \"id\": 15, \"objects\": [12], \"transform_type\": \"position\", "
                                                "\"target_vector\": {\"$v3\": [40, 2, 0]}}"),
         "node 12 \"Sun\" stands at (30, 2)"},
        {"another node moved", withAction("{\"type\": \"Transform\", \"id\": 15, \"objects\": [11], \"transform_type\": \"position\", "
                                          "\"target_vector\": {\"$v3\": [3, 2, 0]}}"),
         "node 12 \"Sun\" stands at (30, 2)"},
        {"turned, not moved", withAction("{\"type\": \"Transform\", \"id\": 15, \"objects\": [12], \"transform_type\": \"scale\", "
                                         "\"target_vector\": {\"$v3\": [3, 2, 0]}}"),
         "node 12 \"Sun\" stands at (30, 2)"},
        {"a panel that slides into view", drawer("[0, 11]"), nullptr},
        {"a panel that slides too little", drawer("[0, 1]"), "node 16 \"Toy\" stands at (2, -16)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        const int status = Check(Book(c.scene), err);
        // A null pointer means nothing may be reported, so the status must be 0 as well; otherwise
        // the named node must still be warned about, at its starting position.
        if (c.unseen) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(err.find(c.unseen), std::string::npos) << err;
        } else {
            EXPECT_EQ(status, 0) << err;
        }
    }
}

TEST_F(BookCheckTest, KindsNotBuiltYetAreNotesThatNeverFailTheBuild) {
    // An action kind the player lists but has not built yet (skipped once every kind is built).
    std::string waiting;
    // Takes the first kind whose maker is empty, so the test follows the factory's table and needs
    // no edit when a particular kind gets built.
    for (const auto& kind : ViziVuzuza::Actions::ActionFactory::Kinds())
        if (!kind.make) {
            waiting = std::string(kind.type);
            break;
        }
    if (waiting.empty()) GTEST_SKIP() << "every action kind is built";
    // The replacement closes the timer early and opens a second action. The rest of the timer's
    // old text, its time and closing brace, then completes the new action, so the JSON stays
    // valid.
    const std::string book =
        Book(Replace(kGoodScene, "\"Timer\", \"id\": 14", "\"Timer\", \"id\": 14}, {\"type\": \"" + waiting + "\", \"id\": 16"));
    std::string err;
    EXPECT_EQ(Check(book, err), 0) << err;
    EXPECT_NE(err.find("note: action 16: the type \"" + waiting + "\" is not available in this player yet"), std::string::npos)
        << err;

    std::ostringstream o, e;
    // Uses the book.json that Check left in the source folder. Strict mode turns warnings into
    // errors but must let notes through, and the build sums them up in a count.
    EXPECT_EQ(BookPack::Run({"build", src.string(), (dir / "pkg").string(), "--strict"}, o, e), 0) << e.str();
    EXPECT_NE(e.str().find("uses kinds this player has not built yet 1 times"), std::string::npos) << e.str();
}

TEST_F(BookCheckTest, BuildWarnsAndStrictBuildRefusesWithoutWritingAnything) {
    WriteText(src / "book.json", Book(Replace(kGoodScene, "\"sun\"", "\"moon\"")));
    std::ostringstream o, e;
    EXPECT_EQ(BookPack::Run({"build", src.string(), (dir / "pkg").string()}, o, e), 0) << e.str();
    EXPECT_NE(e.str().find("warning: node 12 \"Sun\" names the picture \"moon\""), std::string::npos) << e.str();
    EXPECT_TRUE(fs::exists(dir / "pkg" / "out.data"));

    // The strict build gets a folder of its own, because the first build has already written an
    // out.data into pkg and the test for nothing written would find that one.
    std::ostringstream o2, e2;
    EXPECT_EQ(BookPack::Run({"build", src.string(), (dir / "strict").string(), "--strict"}, o2, e2), 1);
    EXPECT_NE(e2.str().find("1 warnings, and --strict makes them errors: nothing written"), std::string::npos) << e2.str();
    EXPECT_FALSE(fs::exists(dir / "strict" / "out.data"));
}

TEST_F(BookCheckTest, AFindingInAnIncludedOrSceneFileNamesThatFile) {
    fs::create_directories(src / "scenes");
    WriteText(src / "scenes" / "10-page.json", Replace(kGoodScene, "\"components\": {\"mesh\": {\"materials\": [{\"key\": \"sun\"}]}}",
                                                       "\"components\": {\"mesh\": {\"$include\": \"sun-mesh.json\"}}"));
    WriteText(src / "sun-mesh.json", "{\n  \"materials\": [\n    {\"key\": \"moon\"}]}");
    std::string err;
    // The book itself lists no scenes; the one being checked comes from the scenes folder.
    EXPECT_EQ(Check(Book(""), err), 1);
    // The record the include became is the included file's own table.
    EXPECT_NE(err.find((src / "scenes" / "10-page.json").string() + ":5: warning: node 12 \"Sun\" names the picture \"moon\""),
              std::string::npos)
        << err;
}

}  // namespace

namespace {

// Calls visit(type, class, source text) for each action kind of the factory's table whose class
// has a source file of its own.
template <class Visit>
void ForEachActionSource(Visit visit) {
    const fs::path actions = fs::path(PB_SOURCE_DIR) / "player" / "actions";
    const std::string factory = ReadText(actions / "ActionFactory.cpp");
    // Matches only table entries that have a maker, so kinds not built yet are passed over. The
    // regex and the factory text are named variables because the iterator keeps referring to both
    // while the loop runs.
    const std::regex kind(R"re(Kind\{"(\w+)", &Make<(\w+)>\})re");
    for (std::sregex_iterator k(factory.begin(), factory.end(), kind), end; k != end; ++k) {
        const std::string type = (*k)[1], cls = (*k)[2];
        const fs::path source = actions / (cls + ".cpp");
        if (fs::exists(source)) visit(type, cls, ReadText(source));
    }
}

// The entry points the actions' own InvokeMethod overrides take, read from their sources: the
// check must accept each of them, or a book using one is wrongly warned about.
TEST_F(BookCheckTest, EveryEntryPointAnActionTakesIsAcceptedByTheCheck) {
    const std::regex compared(R"re(name == "(\w+)")re");
    int checked = 0;
    ForEachActionSource([&](const std::string& type, const std::string& cls, const std::string& text) {
        // Cuts out the body of the override, from its name to the first closing brace at the start
        // of a line, so that comparisons with a name elsewhere in the source are not taken for
        // entry points. An action without an override is skipped.
        const size_t at = text.find(cls + "::InvokeMethod(");
        if (at == std::string::npos) return;
        const std::string body = text.substr(at, text.find("\n}", at) - at);
        for (std::sregex_iterator n(body.begin(), body.end(), compared), end; n != end; ++n) {
            const std::string point = (*n)[1];
            SCOPED_TRACE(type + " takes " + point);
            // The timer becomes an action of the kind under test and the tap's relation calls the
            // entry point on it.
            const std::string book = Book(Replace(Replace(kGoodScene, "\"Timer\"", "\"" + type + "\""), "\"in\": \"Start\"",
                                                  "\"in\": \"" + point + "\""));
            std::string err;
            // The status is not looked at: an action of another type with the timer's fields may
            // draw other findings, and only the one about entry points matters here.
            Check(book, err);
            EXPECT_EQ(err.find("calls the entry point"), std::string::npos) << err;
            ++checked;
        }
    });
    // Without this the test would pass with nothing checked once the patterns stop matching the
    // sources.
    EXPECT_GT(checked, 0) << "no InvokeMethod override found: has the factory's table changed shape?";
}

// Names a kind reads off its own relations and acts on itself (a screen tap's "Return" spawns
// through the spawner it names): the check accepts them in that kind's relations, and only there.
TEST_F(BookCheckTest, EntryPointsAnActionReadsOffItsOwnRelationsAreAcceptedThereOnly) {
    // Finds both equal and unequal comparisons, since a source may handle a name directly or leave
    // early for all others.
    const std::regex read(R"re(inPoint [!=]= "(\w+)")re");
    int checked = 0;
    ForEachActionSource([&](const std::string& type, const std::string&, const std::string& text) {
        for (std::sregex_iterator n(text.begin(), text.end(), read), end; n != end; ++n) {
            const std::string point = (*n)[1];
            SCOPED_TRACE(type + " reads " + point);
            const std::string calling = Replace(kGoodScene, "\"in\": \"Start\"", "\"in\": \"" + point + "\"");
            std::string err;
            // Here the caller changes and the timer stays the target: the tap becomes the kind
            // that reads the name, so the check must accept it by who owns the relation.
            Check(Book(Replace(calling, "\"TapTween\"", "\"" + type + "\"")), err);
            EXPECT_EQ(err.find("calls the entry point"), std::string::npos) << err;
            // The same relation owned by a plain tap must be warned about, which shows that the
            // name is not accepted everywhere. For the tap's own kind both books are the same, so
            // there is nothing to compare.
            if (type != "TapTween") {
                Check(Book(calling), err);
                EXPECT_NE(err.find("calls the entry point \"" + point + "\""), std::string::npos) << "from a tap: " << err;
            }
            ++checked;
        }
    });
    EXPECT_GT(checked, 0) << "no kind reads entry points off its relations: has the screen tap changed shape?";
}

}  // namespace
