/*
 * Builds books from record tables held in memory and checks the tree of project, scenes, nodes and
 * actions that the player makes of them. A test either opens a whole book through Open or
 * OpenRecord, or creates a single scene under the player, then looks at the built objects, at the
 * project's table of ids and at the captured log. Records are put together as nested tables and
 * lists, so a malformed one is made by placing a wrong value where a table, list or number
 * belongs. Expectations are mostly rows of cases run through one loop, each row naming itself in
 * the failure message. Tests that open several books with one player unload in between, because a
 * second open is refused.
 */
#include <string>
#include <vector>

#include "foundation/data/HashtableExtensions.h"
#include "player/ComponentFactory.h"
#include "player/actions/ActionFactory.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace PlayerTest;
using ViziVuzuza::Node;
using ViziVuzuza::Player;
using ViziVuzuza::Project;
using ViziVuzuza::Scene;

using BookTree = Fixture;

// What the reference table holds under an id, as a reader would name it.
std::string Holder(const Project& project, int id) {
    // Actions are asked for first, then nodes, then scenes, and the first hit wins. An id that
    // still answered as two kinds would therefore be named as the action, which is the lookup
    // order the cases with id 12 rely on.
    if (auto* action = project.references.GetAction(id)) return "action " + std::to_string(action->id) + (action->parent ? " (child)" : "");
    if (auto* node = project.references.GetNode(id)) return "node " + node->entity()->name;
    if (auto* scene = project.references.GetScene(id)) return "scene " + scene->entity()->name;
    return "nothing";
}

// The ids clash on purpose: 7 is shared by a parent and its child, 8 by two siblings, 11 by a
// nested node and a later top-level one, 9 by a node and its own scene, and 12 by a node and an
// action. Each expected holder follows from the order in which the tree registers its objects.
TEST_F(BookTree, SharedRecordIdsGoToTheFirstSceneOrNodeRegisteredAndTheLastAction) {
    Value nodes = L({
        T({{"id", 7}, {"name", "outer"}, {"nodes", L({T({{"id", 7}, {"name", "inner"}})})}}),
        T({{"id", 8}, {"name", "earlier sibling"}, {"nodes", L({T({{"id", 11}, {"name", "nephew"}})})}}),
        T({{"id", 8}, {"name", "later sibling"}}),
        T({{"id", 9}, {"name", "node sharing the scene id"}}),
        T({{"id", 11}, {"name", "uncle"}}),
        T({{"id", 12}, {"name", "node shadowed by an action"}}),
    });
    // Id 12 repeats the id of the last node above. Id 13 is carried by a group and by the group
    // inside it, so only the "(child)" suffix of Holder tells which of the two is in the table.
    Value actions = L({
        T({{"type", "Group"}, {"id", 12}}),
        T({{"type", "Group"}, {"id", 13}, {"actions", L({T({{"type", "Group"}, {"id", 13}})})}}),
    });
    // Scene 9 loses its id to one of its nodes, while scene 20 has an id that nothing else uses
    // and so shows the undisputed case.
    Project* project = Open(Book({SceneRec(9, "scene2d", {{"name", "Page"}, {"nodes", nodes}, {"actions", actions}}),
                                  SceneRec(20, "scene2d", {{"name", "Other"}})}));
    ASSERT_TRUE(project);

    struct Case {
        int id;
        const char* holder;
        const char* why;
    };
    // Id 99 occurs in no record, so all three lookups must come back null.
    const std::vector<Case> cases = {
        {7, "node inner", "a descendant is registered before its ancestor"},
        {8, "node earlier sibling", "an earlier sibling's subtree comes before a later sibling"},
        {11, "node nephew", "a node deep in an earlier subtree beats a later top-level node"},
        {9, "node node sharing the scene id", "a scene registers after its nodes"},
        {20, "scene Other (Scene2D)", "a scene with a free id takes it"},
        {12, "action 12", "an action replaces the node under its id"},
        {13, "action 13 (child)", "the action built last (a child after its parent) holds the id"},
        {99, "nothing", "an id no record carries"},
    };
    for (const Case& c : cases) EXPECT_EQ(Holder(*project, c.id), c.holder) << c.why;
}

// A scene is created from three strings at a time, so each row checks the type, the filter and the
// transition independently of one another.
TEST_F(BookTree, SceneRecordStringsSelectTypeFilterAndTransition) {
    struct Case {
        const char* type;
        const char* filter;
        const char* transition;
        Scene::Type wantType;
        Scene::Filter wantFilter;
        Scene::Transition wantTransition;
    };
    // The strings match by exact case and anything else falls back. In the row with "read_to_me"
    // and "Fade" the filter becomes All and the transition Default, although upper-case
    // "READ_TO_ME" and lower-case "fade" are known. An unknown type such as "page" or "Scene2D"
    // becomes MainMenu.
    const std::vector<Case> cases = {
        {"mainmenu", "ALL", "default", Scene::Type::MainMenu, Scene::Filter::All, Scene::Transition::Default},
        {"contents", "READ_TO_ME", "fade", Scene::Type::Contents, Scene::Filter::ReadToMe, Scene::Transition::Fade},
        {"hud", "READ_MYSELF", "screen_flip", Scene::Type::HUD, Scene::Filter::ReadMySelf, Scene::Transition::ScreenFlip},
        {"hud_popup", "RATE_BEFORE", "", Scene::Type::HUDPopup, Scene::Filter::RateBefore, Scene::Transition::Default},
        {"scene3d", "RATE_AFTER", "none", Scene::Type::Scene3D, Scene::Filter::RateAfter, Scene::Transition::Default},
        {"scene2d", "read_to_me", "Fade", Scene::Type::Scene2D, Scene::Filter::All, Scene::Transition::Default},
        {"read_page", "", "fade", Scene::Type::ReadPage, Scene::Filter::All, Scene::Transition::Fade},
        {"popup", "", "", Scene::Type::Popup, Scene::Filter::All, Scene::Transition::Default},
        {"video", "", "", Scene::Type::Video, Scene::Filter::All, Scene::Transition::Default},
        {"page", "", "", Scene::Type::MainMenu, Scene::Filter::All, Scene::Transition::Default},
        {"Scene2D", "", "", Scene::Type::MainMenu, Scene::Filter::All, Scene::Transition::Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The scene hangs directly under the player with no project opened, so the strings are
        // read from the scene record alone.
        Scene* scene = player->CreateChild<Scene>(
            SceneRec(1, c.type, {{"filter", c.filter}, {"transition", c.transition}}).AsTable());
        EXPECT_EQ(scene->type, c.wantType);
        EXPECT_EQ(scene->filter, c.wantFilter);
        EXPECT_EQ(scene->transition, c.wantTransition);
    }
}

// Scene 1 is a main menu by its type and scene 2 becomes one because "page" is no known type. That
// gives two candidates for the project's single main menu.
TEST_F(BookTree, BookLevelFieldsComeFromTheRecord) {
    TablePtr book = Book({SceneRec(1, "mainmenu", {{"name", "Cover"}}), SceneRec(2, "page", {{"name", "Odd"}}),
                          SceneRec(3, "hud"), SceneRec(4, "hud_popup"), SceneRec(5, "popup", {{"fullscreen", true}}),
                          SceneRec(6, "scene2d", {{"fullscreen", true}})});
    // Upper case is deliberate: the comparison is with "3d", so this book must stay a 2D one.
    book->Set("type", "3D");
    Project* project = Open(book);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->uuid, "book-1");
    EXPECT_TRUE(project->Is2D()) << "only \"3d\" in lower case makes a 3D book";
    // Both scenes[0] and scenes[1] count as main menus, and the later one overwrites the earlier.
    EXPECT_EQ(project->mainMenuScene, project->scenes[1]) << "an unknown type is a main menu, and the last one wins";
    EXPECT_EQ(project->hudScene, project->scenes[2]);
    EXPECT_EQ(project->hudPopupScene, project->scenes[3]);
    EXPECT_TRUE(project->scenes[4]->fullscreen);
    EXPECT_FALSE(project->scenes[5]->fullscreen) << "only popup scenes read \"fullscreen\"";
    // The entity's name is the record's name followed by the type in brackets. Without a name only
    // the bracketed type is left, as the overlay on the next line shows.
    EXPECT_EQ(project->scenes[0]->entity()->name, "Cover (MainMenu)");
    EXPECT_EQ(project->scenes[2]->entity()->name, "(HUD)");
    // The tag is made from the scene's id, here 1, and not from its position in the list, which is
    // 0.
    EXPECT_EQ(project->scenes[0]->tweenSceneTag, "scene-1-actions");
    for (Scene* scene : project->scenes) EXPECT_FALSE(scene->entity()->activeSelf()) << "scenes start hidden";
}

// Five scenes give four pages: the overlay with id 11 is left out, while the popup and the
// contents scene count as pages.
TEST_F(BookTree, PagesAreTheEnabledScenesOtherThanTheOverlayAndTheStateTableKnowsThem) {
    Project* project = Open(Book({SceneRec(10, "mainmenu"), SceneRec(11, "hud"), SceneRec(12, "scene2d"),
                                  SceneRec(13, "popup"), SceneRec(14, "contents")}));
    ASSERT_TRUE(project);
    // Reads the page list afresh at each call, so the same lambda serves before and after the list
    // is rebuilt.
    auto ids = [&] {
        std::vector<int> out;
        for (Scene* s : project->pages) out.push_back(s->id);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<int>{10, 12, 13, 14}));
    // The test calls UpdatePages itself after changing the flag. The rebuilt list then lacks scene
    // 12, and the same ids must also be found in the state table.
    project->scenes[2]->isEnabled = false;
    project->UpdatePages();
    EXPECT_EQ(ids(), (std::vector<int>{10, 13, 14}));
    // The state table holds scene ids and not positions, so 10, 13 and 14 are expected rather than
    // 0, 1 and 2.
    IntArrayPtr stored = HashtableExtensions::Get<IntArrayPtr>(*player->state, "pages", nullptr);
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (IntArray{10, 13, 14}));
}

TEST_F(BookTree, MalformedRecordsAreSkippedWithALogLineAndTheRestIsBuilt) {
    // A listed type name whose class is not built yet (kinds keep arriving).
    std::string unbuilt = "Teleport";
    // Takes the first listed action type without a maker. If every listed type has one, the
    // fallback name set above stays and is expected to be reported in the same way.
    for (const auto& kind : ViziVuzuza::Actions::ActionFactory::Kinds())
        if (!kind.make) {
            unbuilt = std::string(kind.type);
            break;
        }
    // The log line quotes the record itself, so the expected text must repeat its keys in the
    // order in which the case below gives them: type first, then id.
    const std::string unbuiltLog = "Action not found: {\"type\":\"" + unbuilt + "\", \"id\":3}";
    std::string unbuiltComponent = "hologram";
    for (const auto& kind : ViziVuzuza::ComponentFactory::Kinds())
        if (!kind.make) {
            unbuiltComponent = std::string(kind.key);
            break;
        }
    // This string and unbuiltLog are kept in variables of their own because the cases store only
    // pointers to their characters. A temporary would be gone before the loop reads it.
    const std::string unbuiltComponentLog = "Unknown component: " + unbuiltComponent;
    struct Case {
        const char* name;
        // Each case changes only these keys of an otherwise plain scene, so a difference in the
        // counts comes from them.
        Value sceneMore;  // keys added to scene 1
        const char* logged;
        int nodesBuilt;
        int actionsBuilt;
    };
    // Faulty records stand next to good ones to show that only the faulty one is dropped. With
    // nodes 5 and {id 2}, the first is skipped as record 0 and one node is built. An unknown
    // component does not cost its node, but an unknown action takes its children with it: group 4
    // inside the Teleport record is not built, so the count is 0.
    const std::vector<Case> cases = {
        {"a node that is not a table", T({{"nodes", L({Value(5), T({{"id", 2}})})}}), "Node record 0 under 1 skipped", 1, 0},
        {"an unknown component", T({{"nodes", L({T({{"id", 2}, {"components", T({{"sparkle", T({})}})}})})}}),
         "Unknown component: sparkle", 1, 0},
        {"a component whose class is not there yet",
         T({{"nodes", L({T({{"id", 2}, {"components", T({{unbuiltComponent, T({})}})}})})}}), unbuiltComponentLog.c_str(), 1,
         0},
        {"an action that is not a table", T({{"actions", L({Value("x"), T({{"type", "Group"}, {"id", 3}})})}}),
         "Action record 0 of 1 skipped", 0, 1},
        {"an action of unknown type, with its children",
         T({{"actions", L({T({{"type", "Teleport"}, {"id", 3}, {"actions", L({T({{"type", "Group"}, {"id", 4}})})}})})}}),
         "Action not found: {\"type\":\"Teleport\", \"id\":3, \"actions\":[{\"type\":\"Group\", \"id\":4}]}", 0, 0},
        {"an action whose class is not there yet", T({{"actions", L({T({{"type", unbuilt}, {"id", 3}})})}}),
         unbuiltLog.c_str(), 0, 0},
        {"an action with a text id", T({{"actions", L({T({{"type", "Group"}, {"id", "three"}}), T({{"type", "Group"}, {"id", 4}})})}}),
         "its id is not a number", 0, 1},
        {"nodes that are not a list", T({{"nodes", T({{"id", 2}})}}), "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a line logged for an earlier case could satisfy a later one.
        log.Clear();
        Value scene = SceneRec(1, "scene2d");
        // Copies the case's keys into a plain scene2d record with id 1, the id that the expected
        // log lines name.
        for (const auto& entry : *c.sceneMore.AsTable()) scene.AsTable()->Set(entry.key, entry.value);
        Scene* built = player->CreateChild<Scene>(scene.AsTable());
        ASSERT_TRUE(built);
        EXPECT_EQ(static_cast<int>(built->children.size()), c.nodesBuilt);
        EXPECT_EQ(static_cast<int>(built->allSceneActions.size()), c.actionsBuilt);
        // An empty text means that the case checks only the two counts and says nothing about the
        // log.
        if (*c.logged) { EXPECT_TRUE(log.Contains(c.logged)) << "log lacks: " << c.logged; }
    }
}

// The same unknown kinds are spread over two scenes, so the counts come out right only if they are
// gathered for the whole book and not scene by scene.
TEST_F(BookTree, UnknownKindsAreReportedOncePerKindWithACount) {
    auto node = [](int id, const char* kind) { return T({{"id", id}, {"components", T({{kind, T({})}})}}); };
    auto action = [](int id, const char* type) { return T({{"type", type}, {"id", id}}); };
    Project* project = Open(Book({SceneRec(1, "scene2d", {{"nodes", L({node(2, "text"), node(3, "text"), node(4, "sparkle")})},
                                                          {"actions", L({action(10, "Teleport"), action(11, "Fly"),
                                                                         action(12, "Teleport")})}}),
                                  SceneRec(5, "scene2d", {{"nodes", L({node(6, "text")})},
                                                          {"actions", L({action(13, "Teleport")})}})}));
    ASSERT_TRUE(project);
    // Nodes 2, 3 and 6 carry "text" and node 4 carries "sparkle": four nodes, but two lines.
    EXPECT_EQ(log.Count("Unknown component: "), 2);
    EXPECT_TRUE(log.Contains("Unknown component: text (3 nodes)"));
    EXPECT_TRUE(log.Contains("Unknown component: sparkle (1 node)"));
    // Actions 10, 12 and 13 are of type Teleport and 11 is Fly, so again two lines. The Teleport
    // line quotes the record with id 10, the first one met, and counts all three.
    EXPECT_EQ(log.Count("Action not found: "), 2);
    EXPECT_TRUE(log.Contains("Action not found: {\"type\":\"Teleport\", \"id\":10} (3 actions of type \"Teleport\")"))
        << "the first record of the kind stands for all";
    EXPECT_TRUE(log.Contains("Action not found: {\"type\":\"Fly\", \"id\":11} (1 action of type \"Fly\")"));
    // Takes one node from each scene, 2 from the first and 6 from the second.
    for (Node* built : {project->references.GetNode(2), project->references.GetNode(6)})
        EXPECT_TRUE(built) << "the nodes are built without the unknown component";

    // Copies made while the book plays say nothing new about a kind already reported.
    log.Clear();
    // Node 20 is added after the book has been opened and uses a kind that was already reported,
    // so no line at all may appear.
    project->scenes[0]->CreateChild<Node>(node(20, "text").AsTable());
    EXPECT_FALSE(log.Contains("Unknown component: "));
    // "glitter" did not occur in the book, so its first use is still reported. The second node
    // with it stays silent.
    project->scenes[0]->CreateChild<Node>(node(21, "glitter").AsTable());
    project->scenes[0]->CreateChild<Node>(node(22, "glitter").AsTable());
    EXPECT_EQ(log.Count("Unknown component: glitter"), 1);
}

// Two warnings are covered, one for a missing or unknown type and one for a scene that has
// something to show but no camera to show it with.
TEST_F(BookTree, ScenesWithoutATypeOrCameraAreReported) {
    Value camera = T({{"id", 90}, {"components", T({{"camera", T({})}})}});
    Value picture = T({{"id", 91}, {"components", T({{"mesh", T({{"width", 1.0f}, {"height", 1.0f}})}})}});
    struct Case {
        const char* name;
        Value scene;
        const char* logged;  // empty: no warning about the scene
    };
    // Adds a name to a record and hands it back, so a named scene can be written inside the case
    // list. The name appears in the warning after the id.
    auto named = [](Value scene, const char* name) {
        scene.AsTable()->Set("name", name);
        return scene;
    };
    // The scenes with a bad type get a camera, so that the type warning is the only one they
    // cause. An overlay needs a camera only once it has pictures: the empty hud is silent, the one
    // with a mesh is not, and an empty scene2d is reported as well.
    const std::vector<Case> cases = {
        {"a type no scene has", named(SceneRec(7, "page", {{"nodes", L({camera})}}), "Intro"),
         "Scene 7 (\"Intro\") has \"type\" \"page\", which is no scene type: it is taken as a main menu; give it one "
         "of mainmenu, contents, hud"},
        {"no type", T({{"id", 7}, {"nodes", L({camera})}}), "Scene 7 has no \"type\": it is taken as a main menu"},
        {"a type that is not text", T({{"id", 7}, {"type", 3}, {"nodes", L({camera})}}), "Scene 7 has \"type\" 3, which"},
        {"a known type", SceneRec(7, "scene2d", {{"nodes", L({camera})}}), ""},
        {"a page without a camera", SceneRec(7, "scene2d"),
         "Scene 7 has no camera and draws nothing: add a node with a \"camera\" component to it"},
        {"an overlay with pictures but no camera", SceneRec(7, "hud", {{"nodes", L({picture})}}), "Scene 7 has no camera"},
        {"an empty overlay", SceneRec(7, "hud"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        player->CreateChild<Scene>(c.scene.AsTable());
        // Every warning expected here starts with "Scene 7", so counting that text also catches a
        // second, unexpected warning about the same scene.
        EXPECT_EQ(log.Count("Scene 7"), *c.logged ? 1 : 0);
        if (*c.logged) { EXPECT_TRUE(log.Contains(c.logged)) << "log lacks: " << c.logged; }
    }

    // A 3D book shows its pages in the flip book, whose camera is not the scene's.
    log.Clear();
    // Scene 7 has no camera here either and would be reported in a 2D book. Scene 8 has one, so
    // neither may cause the message.
    TablePtr book3d = Book({SceneRec(7, "scene3d"), SceneRec(8, "scene2d", {{"nodes", L({camera})}})});
    book3d->Set("type", "3d");
    Open(book3d);
    EXPECT_FALSE(log.Contains("has no camera"));
}

// Every refusal must come back as an error value with no project left behind. The second half
// checks the versions that open and the refusal of a second book.
TEST_F(BookTree, BookRecordsThatCannotBeOpenedAreRefused) {
    struct Case {
        const char* name;
        TablePtr record;
        Player::Error error;
        const char* logged;
    };
    TablePtr noScenes = T({{"uuid", "x"}}).AsTable();
    TablePtr scenesNotAList = T({{"scenes", T({{"id", 1}})}}).AsTable();
    // The overlay is not a page, so this book has a scene but nothing to turn to, and counts as
    // invalid.
    TablePtr onlyHud = Book({SceneRec(1, "hud")});
    TablePtr version3 = Book({SceneRec(1, "scene2d")});
    version3->Set("converter_version", 3);
    TablePtr textVersion = Book({SceneRec(1, "scene2d")});
    // The digit is a supported version, but as text it is refused: the value has to be a number.
    textVersion->Set("converter_version", "2");
    // Neither entry is a table, so no scene is built. The log counts records from 0, which makes
    // the second entry "Scene record 1".
    TablePtr onlyBadScenes = Book({Value(1), Value("scene")});
    const std::vector<Case> cases = {
        {"no scenes", noScenes, Player::Error::InvalidProject, ""},
        {"scenes that are not a list", scenesNotAList, Player::Error::InvalidProject, ""},
        {"only the overlay", onlyHud, Player::Error::InvalidProject, ""},
        {"scene entries that are not tables", onlyBadScenes, Player::Error::InvalidProject, "Scene record 1 skipped"},
        {"converter version 3", version3, Player::Error::UnsupportedVersion, "Unsupported converter version"},
        {"a converter version as text", textVersion, Player::Error::UnsupportedVersion, "Unsupported converter version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        EXPECT_EQ(player->OpenRecord(c.record), c.error);
        EXPECT_EQ(player->project, nullptr);
        if (*c.logged) { EXPECT_TRUE(log.Contains(c.logged)); }
        // Runs a frame between the cases, so that the next record is not opened within the same
        // frame as the refusal.
        engine::Engine::Instance().Step(0.02f);
    }
    // An empty result means the book opened. Each round must unload, or the next open would be
    // refused for the book still being open.
    for (int version : {0, 1, 2}) {
        TablePtr book = Book({SceneRec(1, "scene2d")});
        book->Set("converter_version", version);
        EXPECT_FALSE(player->OpenRecord(book).has_value()) << version;
        player->Unload();
    }
    // This book is left open on purpose, because the check after it needs one.
    EXPECT_FALSE(player->OpenRecord(Book({SceneRec(1, "scene2d")})).has_value()) << "no version reads as 0";
    EXPECT_EQ(player->OpenRecord(Book({SceneRec(1, "scene2d")})), Player::Error::FailedToLoad)
        << "a second book while one is open";
}

// Two chains, one of nodes and one of actions, are built six levels deeper than the node limit,
// each followed by an ordinary sibling.
TEST_F(BookTree, NestingDeeperThanTheLimitIsRefusedAndTheRestIsBuilt) {
    // Both chains take their length from the node limit. The action checks below therefore need
    // MaxActionDepth to be smaller than this number, or the chain would have no level beyond that
    // limit.
    const int levels = Node::MaxNodeDepth + 6;
    // The chain is wrapped from the inside out, ending with id 1001 as the top node. The id is
    // thus 1000 plus the depth counted from 1, and the checks can compute which node sits at the
    // limit. Actions do the same from 2000.
    Value innermostNode = T({{"id", 1000 + levels}});
    for (int i = levels - 1; i >= 1; --i) innermostNode = T({{"id", 1000 + i}, {"nodes", L({innermostNode})}});
    Value innermostAction = T({{"type", "Group"}, {"id", 2000 + levels}});
    for (int i = levels - 1; i >= 1; --i)
        innermostAction = T({{"type", "Group"}, {"id", 2000 + i}, {"actions", L({innermostAction})}});

    Project* project = Open(Book({SceneRec(1, "scene2d", {{"nodes", L({innermostNode, T({{"id", 3}})})},
                                                           {"actions", L({innermostAction, T({{"type", "Group"}, {"id", 4}})})}})}));
    ASSERT_TRUE(project);
    // The limit itself is still allowed: the node at depth MaxNodeDepth exists and the one below
    // it does not.
    EXPECT_TRUE(project->references.GetNode(1000 + Node::MaxNodeDepth));
    EXPECT_FALSE(project->references.GetNode(1000 + Node::MaxNodeDepth + 1));
    EXPECT_TRUE(project->references.GetNode(3)) << "the next sibling is built";
    EXPECT_TRUE(log.Contains("Nodes nested deeper than"));

    EXPECT_TRUE(project->references.GetAction(2000 + Scene::MaxActionDepth));
    EXPECT_FALSE(project->references.GetAction(2000 + Scene::MaxActionDepth + 1));
    EXPECT_TRUE(project->references.GetAction(4));
    EXPECT_TRUE(log.Contains("Actions nested deeper than"));
}

// The build takes the mesh entry out of the components table and leaves the others.
TEST_F(BookTree, ComponentsTableLosesItsMeshDataAfterTheBuild) {
    Value components = T({{"mesh", T({{"vertices", L({})}})}, {"audio", T({{"key", "a"}})}});
    Project* project = Open(Book({SceneRec(1, "scene2d", {{"nodes", L({T({{"id", 2}, {"components", components}})})}})}));
    ASSERT_TRUE(project);
    // The record refers to this same table, so what the build removes from it is visible through
    // the test's own value.
    const Hashtable& kept = *components.AsTable();
    EXPECT_FALSE(kept.Contains("mesh"));
    EXPECT_TRUE(kept.Contains("audio"));
}

TEST_F(BookTree, NodesAreNumberedDepthFirstParentFirst) {
    // A node without children gets no "nodes" key at all, rather than an empty list.
    auto node = [](int id, std::initializer_list<Value> kids) {
        Value n = T({{"id", id}});
        if (kids.size()) n.AsTable()->Set("nodes", L(kids));
        return n;
    };
    // A(B(C), D)
    Project* project = Open(Book({SceneRec(1, "scene2d", {{"nodes", L({node(10, {node(11, {node(12, {})})}), node(13, {})})}})}));
    ASSERT_TRUE(project);
    struct Case {
        int id, index, parentIndex;
    };
    // The walk goes 10, 11, 12, 13 and numbers them 0 to 3, so 12, the child of 11, comes before
    // 13, the sibling of 11. The top node has parent index 0 as well, so that value alone does not
    // tell it from a child of node 0.
    for (const Case& c : std::vector<Case>{{10, 0, 0}, {11, 1, 0}, {12, 2, 1}, {13, 3, 0}}) {
        Node* n = project->references.GetNode(c.id);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->hierarchyIndex, c.index) << c.id;
        EXPECT_EQ(n->hieraryIndexParent, c.parentIndex) << c.id;
    }
}

// The entry for the player's locale is used if it is a string, then "default" if that is a string,
// then nothing. Another language is no substitute: with "fr" set, "key-en" is never returned.
TEST_F(BookTree, LocalizedValuesFollowThePlayersLocale) {
    player->locale = "fr";
    Scene* scene = player->CreateChild<Scene>(SceneRec(1, "scene2d").AsTable());
    struct Case {
        const char* name;
        Value value;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a plain string", Value("key"), "key"},
        {"the locale's entry", T({{"fr", "cle"}, {"default", "key"}}), "cle"},
        {"an empty entry for the locale counts", T({{"fr", ""}, {"default", "key"}}), ""},
        {"a locale entry that is no string falls back", T({{"fr", 3}, {"default", "key"}}), "key"},
        {"the default entry", T({{"en", "key-en"}, {"default", "key"}}), "key"},
        {"no usable entry", T({{"en", "key-en"}, {"default", 1}}), std::nullopt},
        {"a number", Value(5), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(scene->GetLocale(c.value), c.expected) << c.name;
}

TEST_F(BookTree, HostStateIsAdoptedOnlyForTheSameBook) {
    // The uuid matches the one that Book gives its records, and that match decides whether the
    // host's table is adopted.
    TablePtr same = T({{"uuid", "book-1"}, {"current-page-index", 1}}).AsTable();
    ASSERT_FALSE(player->OpenRecord(Book({SceneRec(1, "scene2d")}), same).has_value());
    // Compares the pointers: the player goes on with the host's own table and not with a copy, so
    // the host sees what the player writes.
    EXPECT_EQ(player->state, same);
    player->Unload();

    TablePtr other = T({{"uuid", "book-2"}}).AsTable();
    ASSERT_FALSE(player->OpenRecord(Book({SceneRec(1, "scene2d"), SceneRec(2, "scene2d")}), other).has_value());
    EXPECT_NE(player->state, other);
    EXPECT_EQ(HashtableExtensions::GetString(*player->state, "uuid"), "book-1");
    EXPECT_FALSE(other->Contains("pages")) << "the host's table of another book is left alone";
}

// Pages are recorded by position in one entry and by scene id in the other. The pages here are the
// scenes 2 and 3, since the overlay with id 1 is not counted.
TEST_F(BookTree, EnteringPagesRecordsTheReadersPlace) {
    Project* project = Open(Book({SceneRec(1, "hud"), SceneRec(2, "scene2d"), SceneRec(3, "scene2d")}));
    ASSERT_TRUE(project);
    player->SetCurrentScene(project->scenes[2]);
    player->SetCurrentScene(project->scenes[1]);
    player->SetCurrentScene(project->scenes[2]);
    player->SetCurrentScene(project->scenes[0]);  // the overlay is no page
    // Scene 3 is the second page, hence index 1. Showing the overlay afterwards does not change
    // the stored place.
    EXPECT_EQ(HashtableExtensions::GetInt(*player->state, "current-page-index", -1), 1);
    IntArrayPtr read = HashtableExtensions::Get<IntArrayPtr>(*player->state, "read-pages", nullptr);
    ASSERT_TRUE(read);
    // The ids stand in the order of the first visit, and the second visit to scene 3 adds nothing.
    EXPECT_EQ(*read, (IntArray{3, 2}));
    EXPECT_TRUE(player->IsFirstPage()) << "a scene that is no page counts as the first";
}

TEST_F(BookTree, FactoryTablesRefuseWhatIsNotAvailable) {
    EXPECT_TRUE(ViziVuzuza::Actions::ActionFactory::Create("Group"));
    EXPECT_TRUE(ViziVuzuza::Actions::ActionFactory::Create("CustomComplete"));
    EXPECT_FALSE(ViziVuzuza::Actions::ActionFactory::Create("group")) << "type names compare exactly";
    // Create must agree with the table for every listed type: an object where there is a maker,
    // null where there is none.
    for (const auto& kind : ViziVuzuza::Actions::ActionFactory::Kinds())
        EXPECT_EQ(ViziVuzuza::Actions::ActionFactory::Create(kind.type) != nullptr, kind.make != nullptr) << kind.type;
    EXPECT_TRUE(ViziVuzuza::ComponentFactory::Find("mesh"));
    EXPECT_FALSE(ViziVuzuza::ComponentFactory::Find("Mesh"));
}

}  // namespace

namespace {

// Every object the tree builds, every action and every component's node reach the player's own
// context: a kind that found none would lose the language, the services and the controller.
TEST_F(BookTree, EveryObjectActionAndComponentOfTheBookReachesThePlayersContext) {
    // Node 3 lies one level down and carries a component, so a context that reached only the top
    // level would show up.
    Value nodes = L({T({{"id", 2}, {"nodes", L({T({{"id", 3}, {"components", T({{"timeline", T({})}})}})})}}),
                     T({{"id", 4}})});
    Value actions = L({T({{"type", "Group"}, {"id", 10}, {"actions", L({T({{"type", "Group"}, {"id", 11}})})}})});
    Project* project = Open(Book({SceneRec(1, "scene2d", {{"nodes", nodes}, {"actions", actions}}),
                                  SceneRec(5, "popup")}));
    ASSERT_TRUE(project);
    ViziVuzuza::BookContext* context = &player->bookContext;
    EXPECT_EQ(player->context, context);
    EXPECT_EQ(context->controller, player);
    EXPECT_EQ(project->context, context);
    // Collects the names of all objects that lack the context, so that one failure message lists
    // them together.
    std::vector<std::string> lost;
    for (Scene* scene : project->scenes) {
        if (scene->context != context) lost.push_back("scene " + std::to_string(scene->id));
        scene->ChildrenEnumerator([&](ViziVuzuza::BaseBehaviour* b) {
            if (b->context != context) lost.push_back("node " + std::to_string(b->id));
            for (auto* component : b->components)
                if (component->node != b) lost.push_back("a component of node " + std::to_string(b->id));
        });
        for (auto* action : scene->allSceneActions)
            if (action->context != context) lost.push_back("action " + std::to_string(action->id));
    }
    EXPECT_TRUE(lost.empty()) << ::testing::PrintToString(lost);
    // The loops above would pass on an empty tree, so the counts make sure there was something to
    // visit. The list of actions is flat: group 10 and the group 11 inside it make two.
    EXPECT_EQ(project->scenes.size(), 2u);
    EXPECT_EQ(project->scenes[0]->allSceneActions.size(), 2u);

    // The player's own names are the context's entries, for the host's side.
    player->locale = "fr";
    // The value was written through the player and is read through the context, so both names must
    // lead to one entry.
    EXPECT_EQ(context->locale, "fr");
    EXPECT_EQ(player->state, context->state);
    EXPECT_EQ(player->assetsManager, context->assetsManager);
}

}  // namespace
