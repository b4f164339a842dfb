/*
 * Tests the path from a link to a started program: UrlOpener filters by scheme and form, then
 * passes an argument list to a launcher or to a real process, and Process reports how such
 * programs end. The launcher and program are static settings, so a test that changes them puts
 * them back before it ends.
 */
#include "engine/platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/platform/Process.h"
#include "testing/servers/TempFolder.h"

using engine::UrlOpener;

TEST(UrlOpener, OnlyWebAndMailLinksAreOpened) {
    struct Case {
        std::string url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://books.example.invalid/store?id=3", true},
        {"http://example.invalid", true},
        {"HTTPS://EXAMPLE.INVALID/", true},
        {"mailto:parents@example.invalid?subject=Hello there", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"sendEvent://page_read", false},
        {"market://details?id=x", false},
        {"--help", false},
        {"-https://example.invalid", false},
        {"https://", false},
        {"https://example.invalid/\nsecond line", false},
        {"", false},
    };
    std::vector<std::vector<std::string>> launched;
    // The fake launcher records the argument list and reports success, so nothing is started and
    // Open's result depends on the filter alone.
    UrlOpener::SetLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    UrlOpener::SetProgram("opener");
    for (const Case& c : cases) {
        launched.clear();
        // IsAllowed and Open must agree: a refused link gives false and never reaches the
        // launcher, while an accepted one arrives unchanged, even with upper-case letters or a
        // space in it.
        EXPECT_EQ(UrlOpener::IsAllowed(c.url), c.allowed) << c.url;
        EXPECT_EQ(UrlOpener::Open(c.url), c.allowed) << c.url;
        if (c.allowed) {
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"opener", c.url}})) << c.url;
        } else {
            EXPECT_TRUE(launched.empty()) << c.url;
        }
    }
    UrlOpener::SetLauncher(nullptr);
    UrlOpener::SetProgram("");
}

TEST(UrlOpener, ShellCharactersInALinkReachTheProgramAsOneArgument) {
    pbtest::TempFolder folder;
    std::string record = folder / "args.txt";
    // The script writes its argument count and first argument to a .tmp file and then renames it.
    // The wait below looks for the final name, so it cannot read a half-written record.
    std::string script = folder.Write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + record +
                                                        ".tmp\"\nmv \"" + record + ".tmp\" \"" + record + "\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::string pwned = folder / "pwned";
    // If a shell parsed this link, the semicolon, $() or backquotes would run touch and create the
    // pwned file.
    std::string url = "https://example.invalid/?a=1;touch " + pwned + "&b=$(touch " + pwned + ")`touch " + pwned +
                      "`|x>y 'q' \"z\"";
    UrlOpener::SetProgram(script);
    ASSERT_TRUE(UrlOpener::Open(url));
    UrlOpener::SetProgram("");
    // The opener runs on its own; wait for its record (bounded).
    for (int i = 0; i < 2000 && !std::filesystem::exists(record); ++i) {
        // 2000 rounds of 5 ms bound the wait at about ten seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(record);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    EXPECT_FALSE(std::filesystem::exists(pwned));
}

TEST(Process, ReportsExitStatusAndAProgramThatIsMissing) {
    auto ok = engine::Process::Spawn({"sh", "-c", "exit 3"});
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(engine::Process::Wait(*ok), 3);
    // A program that cannot be started fails at Spawn itself, without a child to wait for. Run has
    // no optional to return, so it reports the same case as -1, distinct from the exit status 3.
    EXPECT_FALSE(engine::Process::Spawn({"/no/such/program"}).has_value());
    EXPECT_FALSE(engine::Process::Spawn({}).has_value());
    EXPECT_EQ(engine::Process::Run({"sh", "-c", "exit 3"}), 3);
    EXPECT_EQ(engine::Process::Run({"/no/such/program"}), -1);
    EXPECT_EQ(engine::Process::Run({}), -1);
}

TEST(Process, DiscardedErrorsGoWhereInputAndOutputGo) {
    pbtest::TempFolder folder;
    const std::string streams = folder / "streams";
    // With sh -c the first argument after the script becomes $0, so the output path needs no
    // quoting inside the script. $$ is the shell's own process id, so the links read are those of
    // the shell, not of readlink.
    EXPECT_EQ(engine::Process::Run({"sh", "-c", "readlink /proc/$$/fd/0 /proc/$$/fd/2 > \"$0\"", streams},
                                   engine::Process::ErrorOutput::Discard),
              0);
    std::ifstream in(streams);
    std::string input, errors;
    std::getline(in, input);
    std::getline(in, errors);
    EXPECT_EQ(input, "/dev/null");
    EXPECT_EQ(errors, "/dev/null");
}
