/*
 * Checks how visibility and opacity set on one node travel down to its descendants, and how a
 * scene reset takes them back to the record. SetUp opens a book with a small node tree and calls
 * PreparePlaying, after which the handed-down values match the record. The tests then change nodes
 * through SetVisible and SetOpacity and compare the result, which Handed flattens into one string
 * so that a single comparison covers the whole tree.
 */
#include <string>
#include <vector>

#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace PlayerTest;
using ViziVuzuza::Node;
using ViziVuzuza::Project;
using ViziVuzuza::Scene;

// parent(1) > child(2) > grandchild(3), and sibling(4); child 2 starts hidden in its record.
class Visibility : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Value tree = L({
            T({{"id", 1}, {"nodes", L({T({{"id", 2}, {"visible", false}, {"nodes", L({T({{"id", 3}})})}})})}}),
            T({{"id", 4}}),
        });
        project = Open(Book({SceneRec(100, "scene2d", {{"nodes", tree}})}));
        ASSERT_TRUE(project);
        scene = project->scenes[0];
        scene->PreparePlaying();
    }
    Node* N(int id) { return project->references.GetNode(id); }
    // "visible/opacity" handed down to each node, in id order.
    std::string Handed() {
        std::string out;
        for (int id : {1, 2, 3, 4}) {
            char text[32];
            // %g drops trailing zeros, so opacities print as 1, 0.5 or 0.25 and the expected
            // strings can be exact.
            std::snprintf(text, sizeof text, "%s%d:%s/%g", out.empty() ? "" : " ", id,
                          N(id)->visibleInHierarchy ? "on" : "off", static_cast<double>(N(id)->opacityInHierarchy));
            out += text;
        }
        return out;
    }

    Project* project = nullptr;
    Scene* scene = nullptr;
};

TEST_F(Visibility, SceneEntryHandsDownTheRecordState) {
    EXPECT_EQ(Handed(), "1:on/1 2:off/0 3:off/0 4:on/1") << "a node hidden in its record has opacity 0";
    EXPECT_TRUE(N(3)->visible) << "the grandchild keeps its own flag";
}

TEST_F(Visibility, ChangesCombineDownTheSubtree) {
    struct Step {
        const char* what;
        int node;
        bool setVisible;  // else opacity
        bool visible;
        float opacity;
        const char* handed;
    };
    // The steps build on each other, so their order matters. A node's handed opacity is the
    // product of the opacities on its path: after the third step node 3 gets 0.5 * 0.5 * 1 = 0.25.
    // Hiding changes only the flags, which is why 0.25 survives while the parent is hidden.
    const std::vector<Step> steps = {
        {"showing the hidden child restores its subtree", 2, true, true, 0, "1:on/1 2:on/0 3:on/0 4:on/1"},
        {"its opacity multiplies into the grandchild", 2, false, false, 0.5f, "1:on/1 2:on/0.5 3:on/0.5 4:on/1"},
        {"the parent's opacity multiplies in", 1, false, false, 0.5f, "1:on/0.5 2:on/0.25 3:on/0.25 4:on/1"},
        {"hiding the parent hides the whole subtree", 1, true, false, 0, "1:off/0.5 2:off/0.25 3:off/0.25 4:on/1"},
        {"an opacity beyond 1 is stored as 1", 3, false, false, 1.5f, "1:off/0.5 2:off/0.25 3:off/0.25 4:on/1"},
        {"showing the parent again restores the children's own flags", 1, true, true, 0,
         "1:on/0.5 2:on/0.25 3:on/0.25 4:on/1"},
        {"hiding the grandchild leaves the others", 3, true, false, 0, "1:on/0.5 2:on/0.25 3:off/0.25 4:on/1"},
    };
    for (const Step& s : steps) {
        if (s.setVisible)
            N(s.node)->SetVisible(s.visible);
        else
            N(s.node)->SetOpacity(s.opacity);
        EXPECT_EQ(Handed(), s.handed) << s.what;
    }
    EXPECT_EQ(N(3)->opacity, 1.0f);
    EXPECT_EQ(N(1)->Opacity(), 0.5f);
}

TEST_F(Visibility, SettingTheSameValueHandsNothingDown) {
    N(2)->visibleInHierarchy = true;  // a marker the next propagation would overwrite
    N(1)->SetVisible(true);
    N(1)->SetOpacity(1.0f);
    EXPECT_TRUE(N(2)->visibleInHierarchy);
    // -3 is clamped to 0, which differs from the stored 1, so this call does propagate, and node
    // 2's own hidden flag replaces the marker.
    N(1)->SetOpacity(-3.0f);
    EXPECT_EQ(N(1)->opacity, 0.0f);
    EXPECT_FALSE(N(2)->visibleInHierarchy);
}

TEST_F(Visibility, ResetPutsTransformAndFlagsBackToTheRecord) {
    // The keys are set after SetUp has prepared the scene, so they can only show up if the next
    // PreparePlaying reads the record again.
    TablePtr record = N(4)->data;
    record->Set("position", V3(1, 2, 3));
    record->Set("scale", V3(2, 2, 2));
    record->Set("rotation", V3(0, 90, 0));
    N(4)->SetVisible(false);
    N(4)->transform().SetLocalPosition({9, 9, 9});
    scene->PreparePlaying();
    const engine::Vector3 p = N(4)->transform().localPosition();
    EXPECT_EQ(std::vector<float>({p.x, p.y, p.z}), std::vector<float>({1, 2, 3}));
    EXPECT_EQ(N(4)->transform().localScale().x, 2.0f);
    EXPECT_EQ(N(4)->localRotation().y, 90.0f);
    EXPECT_TRUE(N(4)->visible);
    EXPECT_EQ(Handed(), "1:on/1 2:off/0 3:off/0 4:on/1");
}

TEST_F(Visibility, RunTimeCopiesTakeTheHandedValuesAndGoOnReset) {
    Node* copy = N(1)->CreateChild<Node>(T({{"id", 50}}).AsTable());
    N(1)->instantiatedChildren.emplace_back(copy);
    N(1)->SetOpacity(0.5f);
    EXPECT_EQ(copy->opacityInHierarchy, 0.5f);
    // The handle can still be asked once the node is gone, which the raw pointer cannot. The check
    // waits for FlushDestroys, which carries out the pending destroys.
    engine::Handle<Node> watched(copy);
    scene->PreparePlaying();
    EXPECT_TRUE(N(1)->instantiatedChildren.empty());
    engine::Engine::Instance().FlushDestroys();
    EXPECT_FALSE(watched) << "the copy is destroyed with the reset";
}

}  // namespace
