/*
 * Builds archives with a Python script, unpacks them through ZipUtil on a thread pool and looks at
 * what is on disk afterwards. UnzipAsync returns a shared state at once: the worker reports
 * progress, failure and its end there, and the main thread can set cancel in it. The checks wait
 * for the pool to be idle before they read results.
 */
#include "foundation/media/ZipUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/ThreadPool.h"
#include "testing/servers/TempFolder.h"
#include "testing/servers/TestCertificates.h"

namespace fs = std::filesystem;

namespace {

// Python writes the archive, so unpacking is checked against a writer other than ZipUtil, and an
// entry can carry any name. `body` holds Python lines that use the open archive `z`.
void MakeZip(const pbtest::TempFolder& folder, const std::string& archive, const std::string& body) {
    std::string script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n" + body +
                         "\nz.close()\n";
    std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    ASSERT_EQ(pbtest::RunProgram({python, folder.Write("make.py", script), archive}), 0);
}

std::string ReadFile(const fs::path& path) {
    // Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The main thread's view: polls the shared state once a "frame" until the worker is done.
void WaitDone(const ZipUtil::UnzipState& state, engine::ThreadPool& pool) {
    pool.WaitIdle();
    ASSERT_TRUE(state.IsDone());
}

}  // namespace

TEST(ZipUtil, UnpacksABookOnAWorkerAndPublishesItsEnd) {
    pbtest::TempFolder folder;
    std::string archive = folder / "book.zip";
    MakeZip(folder, archive, "z.writestr('out.datalzf', b'r' * 300000)\nz.writestr('assets/files/p1.webp', 'w')");
    engine::ThreadPool pool(2);
    // The first flag asks for the archive to be deleted: it is true here and the archive goes,
    // false in the next test and it stays.
    auto state = ZipUtil::UnzipAsync(archive, folder / "book-tmp", ZipUtil::UnzipJob{true, true}, &pool);
    EXPECT_TRUE(ZipUtil::prepared());
    WaitDone(*state, pool);
    EXPECT_FALSE(state->failed);
    EXPECT_EQ(state->progress.load(), 1.0f);
    EXPECT_EQ(ReadFile(folder / "book-tmp/out.datalzf"), std::string(300000, 'r'));
    EXPECT_EQ(ReadFile(folder / "book-tmp/assets/files/p1.webp"), "w");
    EXPECT_FALSE(fs::exists(archive)) << "the job deletes the archive";
}

TEST(ZipUtil, AHostileArchiveFailsAndLeavesNothingBehind) {
    pbtest::TempFolder folder;
    std::string archive = folder / "book.zip";
    MakeZip(folder, archive, "z.writestr('ok.txt', 'fine')\nz.writestr('../../escaped.txt', 'x')");
    engine::ThreadPool pool(1);
    // From in/book-tmp, the entry "../../escaped.txt" climbs two levels and would land in the
    // temporary folder itself, which is where its absence is checked.
    auto state = ZipUtil::UnzipAsync(archive, folder / "in/book-tmp", ZipUtil::UnzipJob{false, true}, &pool);
    WaitDone(*state, pool);
    EXPECT_TRUE(state->failed);
    EXPECT_FALSE(state->error.empty());
    // The harmless ok.txt comes first in the archive, yet no partial output may remain.
    EXPECT_FALSE(fs::exists(folder / "in/book-tmp"));
    EXPECT_FALSE(fs::exists(folder / "escaped.txt"));
    EXPECT_TRUE(fs::exists(archive)) << "kept unless asked";
}

TEST(ZipUtil, ACancelFromTheMainThreadFailsTheUnpack) {
    pbtest::TempFolder folder;
    std::string archive = folder / "book.zip";
    MakeZip(folder, archive, "z.writestr('big.bin', b'b' * 2000000)");
    engine::ThreadPool pool(1);
    std::atomic<bool> release{false};
    pool.Post([&] {
        while (!release) std::this_thread::yield();
    });
    auto state = ZipUtil::UnzipAsync(archive, folder / "out", ZipUtil::UnzipJob{}, &pool);
    // The only worker is still blocked, so cancel is certain to be set before unpacking starts.
    state->cancel = true;
    release = true;
    WaitDone(*state, pool);
    EXPECT_TRUE(state->failed);
}

TEST(ZipUtil, ZipThenUnzipRoundTrips) {
    pbtest::TempFolder folder;
    std::string a = folder.Write("a.txt", "alpha");
    std::string b = folder.Write("pages/b.txt", "beta");
    ASSERT_TRUE(ZipUtil::Zip(folder / "packed.zip", {a, b}));
    ASSERT_TRUE(ZipUtil::Unzip(folder / "packed.zip", folder / "out"));
    EXPECT_EQ(ReadFile(folder / "out/a.txt"), "alpha");
    // Zip stores files by name without their folder: pages/b.txt comes out as b.txt.
    EXPECT_EQ(ReadFile(folder / "out/b.txt"), "beta");
    EXPECT_FALSE(ZipUtil::Unzip(folder / "missing.zip", folder / "out2"));
}
