/*
 * Checks how NDebug turns its arguments into text and that it writes only while the static
 * debugMode is on. LogCapture collects the lines. The switch outlives a test, so the fixture turns
 * it off both before and after each one.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/math/Vector3.h"
#include "foundation/misc/NDebug.h"

namespace {

// Counts how often its text is built.
struct Costly {
    // A pointer, so that every copy of the object made on the way into the log call adds to the
    // same counter.
    int* built;
    std::string ToString() const {
        ++*built;
        return "costly";
    }
};

class NDebugTest : public ::testing::Test {
protected:
    void SetUp() override { NDebug::debugMode = false; }
    void TearDown() override { NDebug::debugMode = false; }
};

TEST_F(NDebugTest, ConvertToStringPutsEachNonNullItemOnItsOwnLine) {
    const char* none = nullptr;
    std::optional<int> empty;
    std::string name = "page";
    // A null item is skipped altogether and leaves no blank line: "a", null and 3 give two lines.
    EXPECT_EQ(NDebug::ConvertToString("a", nullptr, 3), "a\n3\n");
    EXPECT_EQ(NDebug::ConvertToString(), "");
    EXPECT_EQ(NDebug::ConvertToString(none, empty, nullptr), "");
    // Booleans are written with a capital letter, and 0.1f appears as 0.1, without the digits of
    // its widened double value.
    EXPECT_EQ(NDebug::ConvertToString(name, std::optional<int>(7), true, 2.5, 0.1f, 'x'), "page\n7\nTrue\n2.5\n0.1\nx\n");
    EXPECT_EQ(NDebug::ConvertToString(engine::Vector3(1, 2.5f, -3)), "(1, 2.5, -3)\n");
    EXPECT_EQ(NDebug::ConvertToString(""), "\n");  // an empty text is not null
}

TEST_F(NDebugTest, SilentAndTextFreeWhileTheSwitchIsOff) {
    engine::LogCapture capture;
    int built = 0;
    NDebug::Log("hello", Costly{&built});
    NDebug::LogError(Costly{&built});
    NDebug::LogWarning(Costly{&built});
    NDebug::LogException(std::runtime_error("boom"));
    // Arguments are passed on unconverted, so a log call that is switched off never builds their
    // text.
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(NDebugTest, WritesAtEachLevelWhileTheSwitchIsOn) {
    engine::LogCapture capture;
    NDebug::debugMode = true;
    NDebug::Log("info", 1);
    NDebug::LogWarning("warn");
    NDebug::LogError("err");
    NDebug::LogException(std::runtime_error("boom"));
    NDebug::LogAssertion("never", 1);
    NDebug::LogAssertion("format {0}", 2);
    auto lines = capture.Lines();
    // Six calls but four lines: neither LogAssertion call writes anything, even with the switch
    // on.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, engine::Log::Level::Info);
    EXPECT_EQ(lines[0].text, "info\n1\n");
    EXPECT_EQ(lines[1].level, engine::Log::Level::Warning);
    EXPECT_EQ(lines[2].level, engine::Log::Level::Error);
    EXPECT_EQ(lines[3].level, engine::Log::Level::Exception);
    EXPECT_EQ(lines[3].text, "boom");
    EXPECT_FALSE(capture.Contains("never"));
}

}  // namespace
