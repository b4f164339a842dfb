/*
 * Checks that PathGuard::Resolve joins a relative name to a root, or returns nullopt when the name
 * is absolute, climbs with ".." or leaves through a symbolic link. The answer depends on what is
 * on disk, so the fixture builds real folders and links in two temporary trees, one being the root
 * and the other standing for everything outside.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/io/Files.h"
#include "engine/io/PathGuard.h"
#include "testing/servers/TempFolder.h"

using engine::Files;
using engine::PathGuard;

namespace {

class PathGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Files::CreateDirectories(root / "books/inner"));
        ASSERT_TRUE(Files::WriteAll(outside / "secret", "s"));
        // Links an archive or an earlier unpack could have left behind.
        ASSERT_EQ(::symlink(outside.path().c_str(), (root / "escape").c_str()), 0);
        // Counted from books, "../.." is the folder above the root, so this link escapes by a
        // relative path.
        ASSERT_EQ(::symlink("../..", (root / "books/up").c_str()), 0);
        // The target does not exist, but writing through the link would create it outside, so a
        // missing target is no reason to accept the name.
        ASSERT_EQ(::symlink((outside / "not-yet").c_str(), (root / "dangling").c_str()), 0);
        ASSERT_EQ(::symlink("inner", (root / "books/alias").c_str()), 0);
    }
    pbtest::TempFolder root, outside;
};

TEST_F(PathGuardTest, HostileNamesAreRefused) {
    // A ".." is refused even where the path would end inside, as in "a/./../b". Names for the root
    // itself, such as "." or the empty one, are refused too. The entry built with length 3 holds a
    // zero byte, at which C file calls would cut the name to "a".
    const std::string hostile[] = {
        "",
        "/etc/passwd",
        "..",
        "../x",
        "a/../../x",
        "books/..",
        "a/./../b",
        std::string("a\0b", 3),
        "escape/secret",
        "escape",
        "books/up/x",
        "dangling",
        "//double/leading",
        ".",
        "./",
    };
    for (const auto& name : hostile) {
        EXPECT_EQ(PathGuard::Resolve(root.path(), name), std::nullopt) << "accepted: " << name;
    }
}

TEST_F(PathGuardTest, OrdinaryNamesStayUnderTheRoot) {
    struct Case {
        std::string relative, expected;
    };
    // Dots count only as a whole path part, so "..hidden" passes. Targets need not exist, and a
    // backslash is an ordinary character.
    const Case cases[] = {
        {"file.txt", "/file.txt"},
        {"books/inner/page.png", "/books/inner/page.png"},
        {"books//inner/./x", "/books/inner/x"},
        {"new/folder/file", "/new/folder/file"},
        {"books/alias/x", "/books/alias/x"},  // a link that stays inside
        {"..hidden", "/..hidden"},
        {"a..b/c", "/a..b/c"},
        {"back\\slash", "/back\\slash"},
        {"trailing/", "/trailing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathGuard::Resolve(root.path(), c.relative), root.path() + c.expected) << c.relative;
        // A slash at the end of the root must not show up as a double slash in the result.
        EXPECT_EQ(PathGuard::Resolve(root.path() + "/", c.relative), root.path() + c.expected) << c.relative;
    }
}

TEST_F(PathGuardTest, RootThatIsItselfALinkStillWorks) {
    pbtest::TempFolder links;
    ASSERT_EQ(::symlink(root.path().c_str(), (links / "r").c_str()), 0);
    // The result keeps the root as the caller spelled it, even though the check has to look
    // through the link.
    EXPECT_EQ(PathGuard::Resolve(links / "r", "books/alias/x"), links / "r" + "/books/alias/x");
    EXPECT_EQ(PathGuard::Resolve(links / "r", "escape/secret"), std::nullopt);
}

TEST_F(PathGuardTest, IsInsideResolvesLinks) {
    EXPECT_TRUE(PathGuard::IsInside(root.path(), root / "books/inner"));
    // A root counts as inside itself, but its parent does not.
    EXPECT_TRUE(PathGuard::IsInside(root.path(), root.path()));
    EXPECT_FALSE(PathGuard::IsInside(root.path(), root / "escape"));
    EXPECT_FALSE(PathGuard::IsInside(root / "books", root.path()));
}

}  // namespace
