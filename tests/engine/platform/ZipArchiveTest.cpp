/*
 * Runs ZipArchive against archives made by Python's zipfile and against Debian's unzip, so that
 * its reader and writer are not merely consistent with each other. MakeZip produces ordinary,
 * hostile or damaged input, Extract unpacks it below a temporary folder, and Tree or Empty then
 * compares what is on disk. Together the tests set out the contract: bad member names and links
 * fail with an error, size limits hold, progress adds up and a cancel is honoured.
 */
#include "engine/platform/ZipArchive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "testing/servers/TempFolder.h"
#include "testing/servers/TestCertificates.h"

namespace fs = std::filesystem;
using engine::ZipArchive;

namespace {

// Prefers the system interpreter by full path and otherwise leaves the lookup to PATH.
std::string Python() { return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// Builds an archive at `archive` with python3's zipfile: `body` runs with `z` open for writing.
void MakeZip(const pbtest::TempFolder& folder, const std::string& archive, const std::string& body) {
    // Mode 'w' truncates, so calling MakeZip again with the same archive path replaces the earlier
    // archive. The body must leave z open, because z.close() follows it and writes the central
    // directory.
    std::string script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n" + body +
                         "\nz.close()\n";
    std::string scriptPath = folder.Write("make_zip.py", script);
    // A fatal assertion returns from MakeZip alone. The calling test records the failure but
    // carries on to its next line.
    ASSERT_EQ(pbtest::RunProgram({Python(), scriptPath, archive}), 0) << body;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every regular file below root, by relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    if (!fs::exists(root, ec)) return files;
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        // Keys use forward slashes and are relative to root, so they can be compared with member
        // names. Folders are not recorded, which is why a test for an empty folder has to ask for
        // it separately.
        if (entry.is_regular_file()) files[entry.path().lexically_relative(root).generic_string()] = ReadFile(entry.path());
    }
    return files;
}

bool Empty(const fs::path& folder) {
    std::error_code ec;
    // A folder that does not exist counts as empty, so the tests accept an extraction that creates
    // the target as well as one that stops before doing so.
    return !fs::exists(folder, ec) || fs::is_empty(folder, ec);
}

}  // namespace

TEST(ZipArchive, HostileMembersFailTheWholeUnpackWithoutWritingAnything) {
    struct Case {
        const char* name;
        std::string body;  // python adding members to z; "good.txt" first in each, so a partial write would show
    };
    const std::string good = "z.writestr('good.txt', 'fine')\n";
    // The link and device cases store a Unix file mode in the upper 16 bits of external_attr, with
    // create_system 3 marking the entry as made on Unix. The backslashes are escaped once for C++
    // and once for Python, so the member name ends up as pages\..\..\evil.txt.
    const Case cases[] = {
        {"parent segment", good + "z.writestr('../evil.txt', 'x')"},
        {"parent segment deeper", good + "z.writestr('pages/../../evil.txt', 'x')"},
        {"parent segment with backslashes", good + "z.writestr(zipfile.ZipInfo('pages\\\\..\\\\..\\\\evil.txt'), 'x')"},
        {"absolute path", good + "z.writestr(zipfile.ZipInfo('/tmp/evil.txt'), 'x')"},
        {"drive letter", good + "z.writestr(zipfile.ZipInfo('C:/evil.txt'), 'x')"},
        {"symbolic link", good + "i = zipfile.ZipInfo('link')\ni.create_system = 3\ni.external_attr = 0o120777 << 16\n"
                                 "z.writestr(i, '/etc/passwd')"},
        {"file through a link", good + "i = zipfile.ZipInfo('up')\ni.create_system = 3\ni.external_attr = 0o120777 << 16\n"
                                       "z.writestr(i, '..')\nz.writestr('up/evil.txt', 'x')"},
        {"device node", good + "i = zipfile.ZipInfo('dev')\ni.create_system = 3\ni.external_attr = 0o020644 << 16\n"
                               "z.writestr(i, '')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pbtest::TempFolder folder;
        std::string archive = folder / "book.zip";
        MakeZip(folder, archive, c.body);
        // The target sits two levels down so that an escape stays inside the temporary folder and
        // can be seen. From unpacked/book, both ../evil.txt and pages/../../evil.txt would land at
        // unpacked/evil.txt.
        fs::path target = folder / "unpacked/book";
        ZipArchive::Result result = ZipArchive::Extract(archive, target.string());
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        // good.txt is the first member, so an unpacker that checked names one by one while writing
        // would leave it behind. An empty target shows that the names are checked before the first
        // write.
        EXPECT_TRUE(Empty(target)) << "good.txt must not be written either";
        EXPECT_FALSE(fs::exists(folder / "unpacked/evil.txt"));
        EXPECT_FALSE(fs::exists(folder / "evil.txt"));
    }
}

TEST(ZipArchive, ALinkAlreadyInTheTargetFolderIsNotFollowed) {
    pbtest::TempFolder folder;
    fs::create_directories(folder / "outside");
    fs::create_directories(folder / "target");
    // The member name pages/p1.webp is harmless in itself. The danger is on disk, where pages
    // already leads out of the target, so checking names cannot be enough.
    fs::create_directory_symlink(folder / "outside", folder / "target/pages");
    std::string archive = folder / "book.zip";
    MakeZip(folder, archive, "z.writestr('pages/p1.webp', 'x')");
    ZipArchive::Result result = ZipArchive::Extract(archive, folder / "target");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(Empty(folder / "outside"));

    // The same for a file name that is a link to a file outside.
    std::ofstream(folder / "outside.txt") << "keep";
    fs::create_symlink(folder / "outside.txt", folder / "target/out.data");
    MakeZip(folder, archive, "z.writestr('out.data', 'overwritten')");
    EXPECT_FALSE(ZipArchive::Extract(archive, folder / "target").ok);
    // Opening the link for writing would have truncated the file outside, so its content is
    // checked as well as the result.
    EXPECT_EQ(ReadFile(folder / "outside.txt"), "keep");
}

TEST(ZipArchive, TheUnpackedSizeIsCapped) {
    pbtest::TempFolder folder;
    std::string archive = folder / "bomb.zip";
    MakeZip(folder, archive, "z.writestr('zeros.bin', b'\\0' * 2000000)\nz.writestr('more.bin', b'\\0' * 10)");
    ZipArchive::ExtractOptions options;
    // The two members unpack to 2,000,000 + 10 = 2,000,010 bytes, though the zeros compress to
    // very little. A limit of 1,000,000 therefore has to be compared with the unpacked size, not
    // with the size of the archive.
    options.maxTotalBytes = 1'000'000;
    ZipArchive::Result result = ZipArchive::Extract(archive, folder / "out", options);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(Empty(folder / "out"));

    // A limit exactly equal to the total passes, so the limit is inclusive. One byte less would be
    // too small.
    options.maxTotalBytes = 2'000'010;
    EXPECT_TRUE(ZipArchive::Extract(archive, folder / "out", options).ok);
}

// The script closes the archive, then overwrites the uncompressed size at offset 22 of the local
// header and offset 24 of the central directory record, found by its signature. Both then say 10,
// so comparing the headers with each other reveals nothing. z is reopened on /dev/null because
// MakeZip appends another z.close(), which must not touch the patched file.
TEST(ZipArchive, AMemberThatUnpacksToMoreThanItDeclaresFails) {
    pbtest::TempFolder folder;
    std::string archive = folder / "liar.zip";
    // Declares 10 bytes in both headers while holding a million.
    MakeZip(folder, archive,
            "z.writestr('liar.bin', b'\\0' * 1000000)\n"
            "z.close()\n"
            "import struct\n"
            "data = bytearray(open(sys.argv[1], 'rb').read())\n"
            "struct.pack_into('<I', data, 22, 10)\n"
            "c = data.rfind(b'PK\\x01\\x02')\n"
            "struct.pack_into('<I', data, c + 24, 10)\n"
            "open(sys.argv[1], 'wb').write(data)\n"
            "z = zipfile.ZipFile('/dev/null', 'w')");
    ZipArchive::ExtractOptions options;
    // The declared 10 bytes fit under this limit, so a check made on the headers alone would let
    // the member through. The excess shows up only while the data is being unpacked.
    options.maxTotalBytes = 1000;
    ZipArchive::Result result = ZipArchive::Extract(archive, folder / "out", options);
    EXPECT_FALSE(result.ok);
    // Allows 262,144 bytes above the limit, 263,144 in all, which is still far below the million
    // bytes the member really holds.
    EXPECT_LE(result.bytesWritten, 1000u + (256u << 10));
    std::error_code ec;
    // The file may be absent or cut short, but it must not hold more than the 10 bytes it
    // declared.
    EXPECT_LE(fs::exists(folder / "out/liar.bin") ? fs::file_size(folder / "out/liar.bin", ec) : 0, 10u);
}

TEST(ZipArchive, DamagedArchivesGiveAnErrorNotACrash) {
    pbtest::TempFolder folder;
    std::string archive = folder / "book.zip";
    MakeZip(folder, archive,
            "import random\nr = random.Random(1)\n"
            "z.writestr('out.data', bytes(r.getrandbits(8) for _ in range(100000)))\nz.writestr('b.txt', 'y')");
    // The 100,000 bytes are pseudo-random and hardly compress, so the archive is about that long
    // and offset 5000 falls well inside the first member's data. The fixed seed makes the same
    // bytes on each run.
    std::string bytes = ReadFile(archive);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flipped = bytes;
    flipped[5000] = char(flipped[5000] ^ 0x55);  // inside the first member's data: its CRC no longer holds
    // The end record of a zip without a comment is 22 bytes long, so cutting 10 bytes damages it
    // while leaving both members intact. Cutting in half loses the whole directory.
    const Case cases[] = {
        {"empty file", ""},
        {"not a zip", "hello, this is not an archive at all"},
        {"cut in half", bytes.substr(0, bytes.size() / 2)},
        {"central directory cut", bytes.substr(0, bytes.size() - 10)},
        {"damaged data", flipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder.Write(std::string("case.zip"), c.bytes);
        ZipArchive::Result result = ZipArchive::Extract(path, folder / "out");
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        // Clears whatever a failed case may have left, so that the next one starts without a
        // target folder.
        fs::remove_all(folder / "out");
    }
    EXPECT_FALSE(ZipArchive::Extract(folder / "missing.zip", folder / "out").ok);
}

TEST(ZipArchive, UnpacksWhatPythonPacksWithProgressToTheEnd) {
    pbtest::TempFolder folder;
    std::string archive = folder / "book.zip";
    MakeZip(folder, archive,
            "z.writestr('out.datalzf', bytes(range(256)) * 4000)\n"
            "z.writestr(zipfile.ZipInfo('assets/'), '')\n"
            "z.writestr('assets/files/p1.webp', 'webp bytes')\n"
            "z.writestr('assets/files/sound.opus', b'opus' * 70000, zipfile.ZIP_STORED)\n"
            "z.writestr('./assets/files/empty.txt', '')\n"
            "z.writestr('pages/\\u00e9t\\u00e9.txt', 'summer')\n"
            "z.writestr(zipfile.ZipInfo('empty-folder/'), '')");
    std::vector<std::pair<uint64_t, uint64_t>> progress;
    ZipArchive::ExtractOptions options;
    // The callback receives bytes done and the total. It is collected here and checked after the
    // unpack, so a failed expectation cannot disturb the run.
    options.onProgress = [&](uint64_t done, uint64_t total) { progress.emplace_back(done, total); };
    ZipArchive::Result result = ZipArchive::Extract(archive, folder / "out", options);
    ASSERT_TRUE(result.ok) << result.error;
    std::string lzf;
    for (int i = 0; i < 4000; ++i)
        for (int b = 0; b < 256; ++b) lzf += char(b);
    std::string opus;
    for (int i = 0; i < 70000; ++i) opus += "opus";
    std::map<std::string, std::string> expected = {
        {"out.datalzf", lzf},
        {"assets/files/p1.webp", "webp bytes"},
        {"assets/files/sound.opus", opus},
        {"assets/files/empty.txt", ""},
        {"pages/\xc3\xa9t\xc3\xa9.txt", "summer"},
    };
    EXPECT_EQ(Tree(folder / "out"), expected);
    EXPECT_TRUE(fs::is_directory(folder / "out/empty-folder"));
    // Five files count. The entries assets/ and empty-folder/ are folders and do not.
    EXPECT_EQ(result.filesWritten, 5u);
    ASSERT_FALSE(progress.empty());
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
    EXPECT_EQ(progress.back().first, progress.back().second);
    // Progress ends at the unpacked size: 1,024,000 + 10 + 280,000 + 6 = 1,304,016 bytes. The
    // empty file adds nothing.
    EXPECT_EQ(progress.back().first, lzf.size() + 10 + opus.size() + 6);
}

TEST(ZipArchive, ACancelStopsTheUnpack) {
    pbtest::TempFolder folder;
    std::string archive = folder / "book.zip";
    MakeZip(folder, archive, "z.writestr('a.bin', b'a' * 3000000)");
    // The flag is set before Extract starts, so the result does not depend on timing. The options
    // hold a pointer to it, so it has to outlive the call.
    std::atomic<bool> cancel{true};
    ZipArchive::ExtractOptions options;
    options.cancel = &cancel;
    ZipArchive::Result result = ZipArchive::Extract(archive, folder / "out", options);
    EXPECT_FALSE(result.ok);
    // The error text is compared exactly, so changing the wording in ZipArchive breaks this test.
    EXPECT_EQ(result.error, "Cancelled");
}

TEST(ZipArchive, PackedArchivesUnpackWithDebiansUnzip) {
    pbtest::TempFolder folder;
    folder.Write("book/out.data", std::string(70000, 'd'));
    folder.Write("book/assets/files/a.webp", "aaaa");
    folder.Write("book/assets/files/deep/b.opus", "bbbb");
    folder.Write("screenshot.jpg", "jpeg");
    std::string archive = folder / "packed.zip";
    // The last argument is the base folder that member names are made relative to. With the parent
    // of book as the base, its files are stored as book/..., nested folders included.
    ZipArchive::Result packed =
        ZipArchive::Create(archive, {folder / "book", folder / "screenshot.jpg"}, folder.path());
    ASSERT_TRUE(packed.ok) << packed.error;
    // An independent program unpacks first, so a mistake shared by Create and Extract cannot
    // cancel itself out. The test needs unzip on the PATH.
    ASSERT_EQ(pbtest::RunProgram({"unzip", "-q", archive, "-d", folder / "by-unzip"}), 0);
    std::map<std::string, std::string> expected = {
        {"book/out.data", std::string(70000, 'd')},
        {"book/assets/files/a.webp", "aaaa"},
        {"book/assets/files/deep/b.opus", "bbbb"},
        {"screenshot.jpg", "jpeg"},
    };
    EXPECT_EQ(Tree(folder / "by-unzip"), expected);
    ASSERT_TRUE(ZipArchive::Extract(archive, folder / "by-us").ok);
    EXPECT_EQ(Tree(folder / "by-us"), expected);

    // Outside the base folder a file goes in under its own name.
    pbtest::TempFolder other;
    std::string loose = other.Write("loose.txt", "l");
    ASSERT_TRUE(ZipArchive::Create(folder / "loose.zip", {loose}, folder.path()).ok);
    ASSERT_TRUE(ZipArchive::Extract(folder / "loose.zip", folder / "loose").ok);
    EXPECT_EQ(Tree(folder / "loose"), (std::map<std::string, std::string>{{"loose.txt", "l"}}));
}

TEST(ZipArchive, MemberNameRules) {
    struct Case {
        std::string name;
        bool accepted;
    };
    // A segment is refused when it is exactly "..", so "a..b", "c.." and "..." pass. "a/.." is
    // refused although it would resolve to the target itself. Backslashes count as separators, and
    // a leading separator, a drive prefix or an empty name is refused.
    const Case cases[] = {
        {"assets/files/p1.webp", true}, {"a..b/c..", true},     {"./out.data", true},  {"...", true},
        {"..", false},                  {"../x", false},        {"a/../b", false},     {"a\\..\\b", false},
        {"/etc/passwd", false},         {"\\\\server\\x", false}, {"c:x", false},      {"", false},
        {"a/..", false},
    };
    // CheckMemberName returns an empty string for an accepted name, so empty() is true exactly
    // when the name may be used.
    for (const Case& c : cases) EXPECT_EQ(ZipArchive::CheckMemberName(c.name).empty(), c.accepted) << c.name;
}
