/*
 * Runs Files against real temporary folders: round trips, permissions, atomic replacement, and
 * creating, listing and removing trees. Failures come back as false or nullopt, so the tests look
 * at return values instead of catching exceptions. Two tests break WriteAtomic half way in a child
 * process, since the forced exit or the file size limit would otherwise hit the test program
 * itself. The parent then opens the same folder to see what survived.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "testing/servers/ChildProcess.h"
#include "testing/servers/TempFolder.h"

using engine::Files;
using testing::ElementsAre;

namespace {

// Copies by iterator, so zero bytes inside the text are kept.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Keeps just the nine permission bits. The struct starts zeroed, so a failed stat gives 0 and
// fails a comparison with 0600.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(FilesTest, WholeFileRoundTripsIncludingEmptyAndBinary) {
    pbtest::TempFolder dir;
    // The length is passed explicitly because the text begins with a zero byte, where a plain C
    // string would already end.
    std::string binary("\0\x01\xff text\n", 9);
    for (const std::string& content : {std::string(), std::string("hello"), binary, std::string(200000, 'x')}) {
        ASSERT_TRUE(Files::WriteAll(dir / "plain", content));
        EXPECT_EQ(Files::ReadText(dir / "plain"), content);
        ASSERT_TRUE(Files::WriteAtomic(dir / "atomic", content));
        EXPECT_EQ(Files::ReadAll(dir / "atomic"), Bytes(content));
        EXPECT_EQ(Files::Size(dir / "atomic"), content.size());
    }
}

TEST(FilesTest, MissingFilesAndFoldersAreReportedNotThrown) {
    pbtest::TempFolder dir;
    engine::LogCapture capture;
    EXPECT_EQ(Files::ReadAll(dir / "missing"), std::nullopt);
    EXPECT_EQ(Files::ReadText(dir.path()), std::nullopt);  // a folder is not a file
    EXPECT_FALSE(Files::WriteAtomic(dir / "no-such-folder/file", "x"));
    EXPECT_FALSE(Files::WriteAll(dir / "no-such-folder/file", "x"));
    EXPECT_FALSE(Files::Exists(dir / "no-such-folder"));
    // Removing something that is already gone counts as success, so a cleanup may be repeated.
    EXPECT_TRUE(Files::Remove(dir / "missing"));
}

TEST(FilesTest, WrittenFilesAreOwnerOnly) {
    pbtest::TempFolder dir;
    ASSERT_TRUE(Files::WriteAll(dir / "plain", "x"));
    EXPECT_EQ(ModeOf(dir / "plain"), 0600u);
    ASSERT_TRUE(Files::WriteAll(dir / "shared", "x"));
    ::chmod((dir / "shared").c_str(), 0644);
    // The old file was opened up to 0644, yet the result is 0600: an atomic write does not take
    // over the mode of the file it replaces.
    ASSERT_TRUE(Files::WriteAtomic(dir / "shared", "y"));
    EXPECT_EQ(ModeOf(dir / "shared"), 0600u);
}

// Three writes in a row must leave one name, holding the content of the last.
TEST(FilesTest, AtomicReplaceLeavesNoTemporaryFiles) {
    pbtest::TempFolder dir;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Files::WriteAtomic(dir / "prefs.txt", std::to_string(i)));
    EXPECT_THAT(Files::List(dir.path()), ElementsAre("prefs.txt"));
    EXPECT_EQ(Files::ReadText(dir / "prefs.txt"), "2");
}

// The writer dies after writing the new content but before it replaces the old file.
TEST(FilesTest, CrashBeforeRenameKeepsTheOldFile) {
    pbtest::TempFolder dir;
    ASSERT_TRUE(Files::WriteAtomic(dir / "store.txt", "old content"));
    // The hook is set inside the child and so never reaches the parent, whose own WriteAtomic
    // further down must run to its end.
    const int status = pbtest::RunInChild([&] {
        // _exit skips destructors, so the child does not delete the folder the parent still needs.
        // Code 7 proves that the hook was reached and the child did not end some other way.
        Files::SetBeforeRenameHook([](const std::string&) { ::_exit(7); });
        Files::WriteAtomic(dir / "store.txt", std::string(100000, 'N'));
    });
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(Files::ReadText(dir / "store.txt"), "old content");
    // The orphan temporary file is hidden and never mistaken for the store; the next write succeeds.
    ASSERT_TRUE(Files::WriteAtomic(dir / "store.txt", "new content"));
    EXPECT_EQ(Files::ReadText(dir / "store.txt"), "new content");
}

// The writer runs out of room half way (the file size limit stands in for a full disk).
TEST(FilesTest, FailedWriteKeepsTheOldFileAndReportsFailure) {
    pbtest::TempFolder dir;
    ASSERT_TRUE(Files::WriteAtomic(dir / "store.txt", "old content"));
    const int status = pbtest::RunInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // 100000 bytes cannot fit under 4096. With SIGXFSZ ignored, the write returns an error
        // instead of killing the process. A lowered hard limit cannot normally be raised again,
        // one more reason to do this in a child.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        engine::Log::SetStderr(false);
        // The exit code is turned round: 0 means that WriteAtomic reported the failure as it
        // should.
        bool ok = Files::WriteAtomic(dir / "store.txt", std::string(100000, 'N'));
        ::_exit(ok ? 1 : 0);
    });
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as success";
    EXPECT_EQ(Files::ReadText(dir / "store.txt"), "old content");
    // A write that fails without a crash also clears away its partial temporary file.
    EXPECT_THAT(Files::List(dir.path()), ElementsAre("store.txt"));
}

TEST(FilesTest, FoldersAreCreatedRemovedAndListed) {
    pbtest::TempFolder dir;
    engine::LogCapture capture;
    // Doubled and trailing slashes are accepted, and asking again for a folder that exists
    // succeeds; a plain file in that place makes the call fail.
    ASSERT_TRUE(Files::CreateDirectories(dir / "a/b//c/"));
    EXPECT_TRUE(Files::IsDirectory(dir / "a/b/c"));
    EXPECT_TRUE(Files::CreateDirectories(dir / "a/b/c"));
    ASSERT_TRUE(Files::WriteAll(dir / "a/b/file", "x"));
    EXPECT_FALSE(Files::CreateDirectories(dir / "a/b/file"));
    EXPECT_THAT(Files::List(dir / "a/b"), ElementsAre("c", "file"));
    // Remove takes a folder only when it is empty; RemoveAll is the call for whole trees.
    EXPECT_FALSE(Files::Remove(dir / "a/b"));  // not empty
    ASSERT_TRUE(Files::Rename(dir / "a/b/file", dir / "a/moved"));
    EXPECT_TRUE(Files::IsFile(dir / "a/moved"));
    EXPECT_TRUE(Files::RemoveAll(dir / "a"));
    EXPECT_FALSE(Files::Exists(dir / "a"));
}

// The link itself must go, while the folder it points to keeps its content.
TEST(FilesTest, RemoveAllDoesNotFollowLinksOut) {
    pbtest::TempFolder outside, dir;
    ASSERT_TRUE(Files::WriteAll(outside / "keep", "precious"));
    ASSERT_TRUE(Files::CreateDirectories(dir / "tree"));
    ASSERT_EQ(::symlink(outside.path().c_str(), (dir / "tree/link").c_str()), 0);
    EXPECT_TRUE(Files::RemoveAll(dir / "tree"));
    EXPECT_EQ(Files::ReadText(outside / "keep"), "precious");
}

}  // namespace
