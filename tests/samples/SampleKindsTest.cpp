/*
 * Compares the sample books, as the build packed them, with the kind tables of the player's three
 * factories, in both directions: a kind that can be built must appear on a sample page, and a kind
 * on a sample page must be in a table. Both checks share one walk over the scenes, which notes
 * where each kind first appears. Two further tests check that a contents page links to a sample's
 * pages and that the authoring guide names the listed kinds. The packages and the guide are read
 * from the build and source folders, so the samples have to be built before this runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "player/ComponentFactory.h"
#include "player/Scene.h"
#include "player/actions/ActionFactory.h"
#include "player/minigames/PopupFactory.h"
#include "tests/samples/SamplePackage.h"

namespace {

using ViziVuzuza::ComponentFactory;
using ViziVuzuza::Actions::ActionFactory;
using ViziVuzuza::Popups::PopupFactory;

const char* const kSamples[] = {"garden-walk", "feature-tour"};

// What the sample pages use: each kind with the first "book: scene" that shows it.
struct Used {
    // Filled with emplace, which leaves an existing key alone, so the place kept is the first one
    // met: a kind used in both books keeps its garden-walk scene.
    std::map<std::string, std::string> components, actions, popups;
};

// Goes depth first, noting a node's components before its children's. A null or non-list argument
// ends the recursion, which is why callers can pass the result of Get unchecked.
void WalkNodes(const Value* list, const std::string& where, Used& used) {
    if (!list || !list->IsList()) return;
    for (const Value& n : *list->AsList()) {
        const TablePtr& node = n.AsTable();
        if (!node) continue;
        // The keys of the components table are the kinds; their values play no part here.
        if (const Value* components = node->Get("components"); components && components->IsTable())
            for (const Hashtable::Entry& c : *components->AsTable()) used.components.emplace(c.key.ToText(), where);
        WalkNodes(node->Get("nodes"), where, used);
    }
}

// Children are walked whatever the parent's type is, so an action nested in one with no readable
// type is still noted.
void WalkActions(const Value* list, const std::string& where, Used& used) {
    if (!list || !list->IsList()) return;
    for (const Value& a : *list->AsList()) {
        const TablePtr& action = a.AsTable();
        if (!action) continue;
        if (const Value* type = action->Get("type"); type && type->IsString()) used.actions.emplace(type->AsString(), where);
        WalkActions(action->Get("actions"), where, used);
    }
}

// Uses EXPECT and not ASSERT because ASSERT returns without a value, which a function returning
// Used cannot do. A package that fails to load is reported and the next sample is still walked.
Used WhatTheSamplesUse() {
    Used used;
    for (const char* sample : kSamples) {
        std::string error;
        const TablePtr book = ReadSamplePackage(sample, error);
        EXPECT_TRUE(book) << error;
        if (!book || !book->Get("scenes") || !book->Get("scenes")->IsList()) continue;
        for (const Value& s : *book->Get("scenes")->AsList()) {
            const TablePtr& scene = s.AsTable();
            if (!scene) continue;
            const Value* name = scene->Get("name");
            // A scene without a string name is shown as "garden-walk: ?".
            const std::string where = std::string(sample) + ": " + (name && name->IsString() ? name->AsString() : "?");
            WalkNodes(scene->Get("nodes"), where, used);
            WalkActions(scene->Get("actions"), where, used);
            if (const Value* popup = scene->Get("popup"); popup && popup->IsString()) used.popups.emplace(popup->AsString(), where);
        }
    }
    return used;
}

// Names of the built kinds of a factory table that no sample page uses, one a line.
template <class Kinds, class Name>
std::string Missing(const Kinds& kinds, Name name, const std::map<std::string, std::string>& used) {
    std::string missing;
    // An empty make marks a kind that cannot be built yet, so it is passed over. The name callback
    // is needed because the three tables call the field key, type and name.
    for (const auto& kind : kinds)
        if (kind.make && !used.count(std::string(name(kind)))) missing += "  " + std::string(name(kind)) + "\n";
    return missing;
}

// Every kind the player can build is shown by some sample page, so that a reader (and a golden
// screenshot) sees each one work. Kinds still waiting for their class are not counted.
TEST(SampleKinds, EveryBuiltKindShowsOnASamplePage) {
    const Used used = WhatTheSamplesUse();
    const std::string components =
        Missing(ComponentFactory::Kinds(), [](const ComponentFactory::Kind& k) { return k.key; }, used.components);
    const std::string actions = Missing(ActionFactory::Kinds(), [](const ActionFactory::Kind& k) { return k.type; }, used.actions);
    const std::string popups = Missing(PopupFactory::Kinds(), [](const PopupFactory::Kind& k) { return k.name; }, used.popups);
    // Comparing with an empty string, and not just testing for one, puts the whole list of
    // absentees in the failure.
    EXPECT_EQ(components, "") << "components no sample page uses (add a feature-tour page):\n" << components;
    EXPECT_EQ(actions, "") << "actions no sample page uses (add a feature-tour page):\n" << actions;
    EXPECT_EQ(popups, "") << "popup games no sample page uses (add a feature-tour page):\n" << popups;
}

// A sample that names a kind the player does not list would log "Unknown component: " or "Action
// not found: " however far the player gets.
TEST(SampleKinds, EveryKindASamplePageUsesIsOneThePlayerLists) {
    const Used used = WhatTheSamplesUse();
    for (const auto& [key, where] : used.components)
        EXPECT_TRUE(ComponentFactory::Find(key)) << where << " uses the component " << key << ", which the player does not list";
    // Only the name is compared, not make, so an action that is listed but not yet buildable
    // passes here.
    const auto actions = ActionFactory::Kinds();
    for (const auto& [type, where] : used.actions)
        EXPECT_TRUE(std::any_of(actions.begin(), actions.end(), [&](const auto& k) { return k.type == type; }))
            << where << " uses the action " << type << ", which the player does not list";
    const auto popups = PopupFactory::Kinds();
    for (const auto& [kind, where] : used.popups)
        EXPECT_TRUE(std::any_of(popups.begin(), popups.end(), [&](const auto& k) { return k.name == kind; }))
            << where << " uses the popup game " << kind << ", which the player does not list";
}

// The "target_scene" of every button under a node list.
void ButtonTargets(const Value* list, std::set<int>& targets) {
    if (!list || !list->IsList()) return;
    for (const Value& n : *list->AsList()) {
        const TablePtr& node = n.AsTable();
        if (!node) continue;
        // Goes into child nodes first, so a button inside a group counts like one at the top
        // level.
        ButtonTargets(node->Get("nodes"), targets);
        const Value* components = node->Get("components");
        const Value* button = components && components->IsTable() ? components->AsTable()->Get("button") : nullptr;
        if (button && button->IsTable())
            if (const Value* target = button->AsTable()->Get("target_scene"); target && target->IsInt())
                targets.insert(target->AsInt());
    }
}

// A reader reaches every page of a sample from its contents page, including the pages others add
// one file each.
TEST(SampleKinds, EveryPageOfASampleHasAButtonOnItsContentsPage) {
    // Scene types that need no button. A scene with no type gets the kind "" and therefore counts
    // as a page that needs one.
    const std::set<std::string> notPages{"mainmenu", "hud", "hud_popup", "popup", "contents"};
    for (const char* sample : kSamples) {
        SCOPED_TRACE(sample);
        std::string error;
        const TablePtr book = ReadSamplePackage(sample, error);
        ASSERT_TRUE(book) << error;
        std::map<int, std::string> pages;
        std::set<int> targets;
        bool contents = false;
        for (const Value& s : *book->Get("scenes")->AsList()) {
            const TablePtr& scene = s.AsTable();
            const Value* type = scene->Get("type");
            const std::string kind = type && type->IsString() ? type->AsString() : "";
            // Keyed by id because a button's target_scene is an id; the name serves only the
            // failure message.
            if (!notPages.count(kind)) pages[scene->Get("id")->AsInt()] = scene->Get("name") ? scene->Get("name")->ToText() : "";
            if (kind != "contents") continue;
            contents = true;
            // Should a sample have several contents scenes, their targets are pooled, and one
            // button on any of them is enough.
            ButtonTargets(scene->Get("nodes"), targets);
        }
        EXPECT_TRUE(contents) << "no contents page";
        for (const auto& [id, name] : pages) EXPECT_TRUE(targets.count(id)) << "page " << id << " " << name << " has no button";
    }
}

}  // namespace

namespace {

// The authors' guide names every kind the player lists, so an author can look any of them up.
TEST(AuthoringGuide, NamesEveryKindThePlayerLists) {
    std::ifstream in(std::string(PB_SOURCE_DIR) + "/docs/authoring.md");
    const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reading a file that could not be opened gives an empty string, so this one check covers both
    // a missing and an empty guide.
    ASSERT_FALSE(guide.empty()) << "docs/authoring.md is missing";
    std::vector<std::string> names;
    for (const auto& k : ComponentFactory::Kinds()) names.emplace_back(k.key);
    for (const auto& k : ActionFactory::Kinds()) names.emplace_back(k.type);
    for (const auto& k : PopupFactory::Kinds()) names.emplace_back(k.name);
    for (std::string_view t : ViziVuzuza::Scene::TypeRecordNames()) names.emplace_back(t);
    // The backticks on both sides make it a whole-name match: a kind "open" is not satisfied by
    // `open_door` in the guide.
    for (const std::string& name : names)
        EXPECT_NE(guide.find("`" + name + "`"), std::string::npos)
            << name << " is not in docs/authoring.md: run scripts/authoring-kinds";
}

}  // namespace
