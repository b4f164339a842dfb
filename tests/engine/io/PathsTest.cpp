/*
 * Checks where Paths places the data, cache and assets folders and which source wins: command line
 * options first, then PB_ variables, then defaults under HOME, which XDG variables can move.
 * Options and environment belong to the whole process, so the fixture clears both before each
 * test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "testing/servers/TempFolder.h"

using engine::Files;
using engine::Paths;

namespace {

class PathsTest : public ::testing::Test {
protected:
    // Variables from the developer's shell would change the answers, and a real HOME would have
    // folders created in it, hence the temporary one.
    void SetUp() override {
        for (const char* v : {"PB_DATA_DIR", "PB_CACHE_DIR", "PB_ASSETS_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) ::unsetenv(v);
        ::setenv("HOME", home.path().c_str(), 1);
        Paths::Reset();
    }
    void TearDown() override { Paths::Reset(); }
    pbtest::TempFolder home;
};

TEST_F(PathsTest, DefaultsFollowTheDesktopConventions) {
    EXPECT_EQ(Paths::persistentDataPath(), home / ".local/share/picture-book");
    EXPECT_EQ(Paths::temporaryCachePath(), home / ".cache/picture-book");
    // The test never creates this folder; it exists because Paths makes it.
    EXPECT_TRUE(Files::IsDirectory(home / ".local/share/picture-book"));
    ::setenv("XDG_DATA_HOME", (home / "xdg-data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / "xdg-cache").c_str(), 1);
    // There is no Reset after setenv, so the environment is read again on each of these calls and
    // not remembered.
    EXPECT_EQ(Paths::persistentDataPath(), home / "xdg-data/picture-book");
    EXPECT_EQ(Paths::temporaryCachePath(), home / "xdg-cache/picture-book");
    EXPECT_FALSE(Paths::assetsPath().empty());
}

TEST_F(PathsTest, OptionsBeatEnvironmentWhichBeatsDefaults) {
    ::setenv("PB_DATA_DIR", (home / "env-data").c_str(), 1);
    ::setenv("PB_ASSETS_DIR", (home / "env-assets/").c_str(), 1);
    EXPECT_EQ(Paths::persistentDataPath(), home / "env-data");
    // The slash at the end of the variable is dropped.
    EXPECT_EQ(Paths::assetsPath(), home / "env-assets");
    std::string cacheOption = "--cache=" + (home / "opt-cache");
    std::string dataDir = home / "opt-data";
    // Covers both spellings, "--data value" and "--cache=value", with "--frames 3" between them as
    // an option Paths must pass over. The array has no closing null, so the count of 7 marks its
    // end.
    const char* argv[] = {"app", "--data", dataDir.c_str(), cacheOption.c_str(), "--frames", "3", "--assets"};
    Paths::Configure(7, argv);
    EXPECT_EQ(Paths::persistentDataPath(), dataDir);
    EXPECT_EQ(Paths::temporaryCachePath(), home / "opt-cache");
    EXPECT_EQ(Paths::assetsPath(), home / "env-assets");  // "--assets" without a value is ignored
    EXPECT_TRUE(Files::IsDirectory(dataDir));
}

}  // namespace
