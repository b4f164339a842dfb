/*
 * Runs AssetsManager against a local BookServer and checks the files, stored versions and
 * callbacks that result. A test puts files into the server's content folder, starts an operation
 * on the manager, then advances frames until a callback sets a flag, because answers arrive while
 * frames run and not inside the call. Server faults, the frame length, reachability, screen size
 * and device memory are set by the tests, so time-outs, refusals and resumed downloads can be
 * produced on demand. Request counts and Range headers recorded by the server show what was
 * fetched, as opposed to read from disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include <csignal>
#include <filesystem>
#include <random>

#include "engine/input/Screen.h"
#include "engine/io/Files.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/ZipArchive.h"
#include "engine/render/Texture2D.h"
#include "store/files/AssetsManager.h"
#include "store/structure/Book.h"
#include "store/structure/Data.h"
#include "store/structure/Language.h"
#include "testing/servers/ChildProcess.h"
#include "testing/servers/TestCertificates.h"
#include "tests/store/BookServerFixture.h"
#include "tools/bookpack/BookPack.h"

using namespace StoreTest;
using Server = BookServer::BookServer;
using BookStore::AssetsManager;
using BookStore::Structure::Book;
using testing::ElementsAre;

namespace {

// The standard fixes the sequence of mt19937, so a size and seed give the same bytes on each run.
// The tests use different seeds where two archives must differ. The cast keeps the low eight bits
// of each number.
std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(random());
    return bytes;
}

// An unreadable file gives a visible marker instead of an empty string, so a comparison against
// expected content fails with a message that tells the two apart.
std::string ReadFile(const std::string& path) { return engine::Files::ReadText(path).value_or("<missing>"); }

// Adds publishing and waiting helpers to the server fixture. The Publish helpers change what the
// server offers, while LoadData and DownloadBook start an operation and advance frames until it
// has answered.
class AssetsManagerTest : public BookServerFixture {
protected:
    // The base set-up and Start come first: shell, user and server belong to the base fixture and
    // are used right after. The language is fixed to English because folder and archive names
    // contain it, as in fox-English.
    void SetUp() override {
        BookServerFixture::SetUp();
        Start();
        user->SetLanguage("English");
        assets = shell->AddBehaviour<AssetsManager>();
        content = server->contentFolder();
    }
    // Takes a path relative to the content folder and creates its parent folders. A failed ASSERT
    // here leaves this helper but not the test that called it, so the test runs on with the
    // failure recorded.
    void Publish(const std::string& relative, const std::string& bytes) {
        const std::string path = content + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(engine::Files::WriteAll(path, bytes));
    }
    // A catalogue in the content folder, from typed JSON.
    void PublishCatalogue(const std::string& json, const std::string& stamp) {
        // The JSON goes through the real encoder, so the manager reads the same format as BookPack
        // produces. The stamp is written last: if encoding fails, the ASSERT returns first and the
        // previous stamp stays published.
        const std::string source = temp.Write("catalogue.json", json);
        std::ostringstream err;
        ASSERT_EQ(BookPack::Encode(source, content + "/data.bor", false, err), 0) << err.str();
        Publish("data.time", stamp);
    }
    // The called flag separates "no answer yet" from an answer that carries a null catalogue,
    // which is a valid result in these tests.
    struct Refresh {
        bool called = false;
        std::shared_ptr<BookStore::Structure::Data> data;
        bool updated = false;
    };
    // Turns the callback interface into a plain call by advancing frames until the callback has
    // filled the local result, which it captures by reference.
    Refresh LoadData() {
        Refresh refresh;
        assets->LoadData([&](std::shared_ptr<BookStore::Structure::Data> data, bool updated) {
            refresh = {true, std::move(data), updated};
        });
        // EXPECT is needed because a fatal ASSERT can't be used in a function that returns a
        // value. On a time-out the returned result still has called set to false.
        EXPECT_TRUE(FramesUntil([&] { return refresh.called; }, 3000, 30));
        return refresh;
    }
    // Tells the tests which catalogue was delivered. A null catalogue, no "en" entry and an empty
    // book list give an empty string, so the caller's comparison fails without a null pointer
    // being followed.
    std::string FirstBookKey(const Refresh& r) {
        const BookStore::Structure::Language* locale = r.data ? r.data->LanguageFor("en") : nullptr;
        if (!locale || !locale->books || locale->books->empty()) return "";
        return locale->books->front()->key;
    }
    // A zip archive of name -> bytes (folders made as needed) in the content folder.
    void PublishZip(const std::string& relative, const std::vector<std::pair<std::string, std::string>>& members) {
        // Members are first written to a staging folder, then archived relative to it, so names
        // inside the zip don't contain the staging path.
        pbtest::TempFolder staging{"zip-src"};
        std::vector<std::string> files;
        for (const auto& [name, bytes] : members) {
            staging.Write(name, bytes);
            // Create receives top-level entries, each listed once: "a/x" and "a/y" both give "a".
            // A name without a slash makes find return npos, and substr then takes the whole name.
            const std::string top = name.substr(0, name.find('/'));
            if (std::find(files.begin(), files.end(), staging / top) == files.end()) files.push_back(staging / top);
        }
        const std::string path = content + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(engine::ZipArchive::Create(path, files, staging.path()).ok);
    }

    // Record of one book download. An empty end means it is still running; the wait in
    // DownloadBook depends on that.
    struct Outcome {
        std::vector<float> progress;
        std::string end;  // "success", "fail 0|1", "cancel"
    };
    // Starts a book download and, unless wait is false, advances frames until one of the three end
    // callbacks has run. The book is passed by address, so the caller must keep it alive while the
    // download runs.
    Outcome DownloadBook(Book& book, const std::string& token, std::function<void()>* cancel = nullptr, bool wait = true) {
        // Shared ownership lets the callbacks write their result after this function has returned,
        // which happens when wait is false.
        auto outcome = std::make_shared<Outcome>();
        std::function<void()> cancelAction;
        assets->DownloadBook(
            &book, token, [outcome](Book*, float f) { outcome->progress.push_back(f); }, [outcome](Book*) { outcome->end = "success"; },
            [outcome](Book*, AssetsManager::Error e) { outcome->end = "fail " + std::to_string(int(e)); },
            [outcome](Book*) { outcome->end = "cancel"; }, &cancelAction);
        // Copied even when empty. The caller's function is overwritten either way, and the test of
        // the refused eleventh download relies on it.
        if (cancel) *cancel = cancelAction;
        if (wait) {
            EXPECT_TRUE(FramesUntil([&] { return !outcome->end.empty(); }, 20000, 60)) << "the download never ended";
        }
        lastOutcome = outcome;
        // The returned value is a snapshot taken now. With wait set to false it doesn't change
        // later; lastOutcome refers to the record the callbacks go on writing to.
        return *outcome;
    }
    std::string Bytes(const std::string& path) { return ReadFile(path); }

    // Created by the shell in SetUp; nothing in this fixture deletes it.
    AssetsManager* assets = nullptr;
    std::string content;
    std::shared_ptr<Outcome> lastOutcome;
};

// The two catalogues start with different keys, "fox" and "hare", so FirstBookKey is enough to
// tell which one was read.
const char* kTwoBooks = R"({"locales": {"en": {"books": [{"key": "fox", "version": 1}, {"key": "owl", "version": 1}]}}})";
const char* kOneBook = R"({"locales": {"en": {"books": [{"key": "hare", "version": 2}]}}})";

// Three refreshes in a row: new stamp, same stamp, changed stamp. The count of data.bor requests
// staying at 1 after the second shows that the catalogue came from disk.
TEST_F(AssetsManagerTest, TheCatalogueIsFetchedOnlyWhenTheStampChanges) {
    PublishCatalogue(kTwoBooks, "stamp-1");
    Refresh first = LoadData();
    EXPECT_TRUE(first.updated);
    EXPECT_EQ(FirstBookKey(first), "fox");
    EXPECT_EQ(ReadFile(data + "/data.time"), "stamp-1");
    EXPECT_EQ(server->CountRequests("/" + server->storeName() + "/data.bor"), 1);
    for (const auto& request : server->Requests()) EXPECT_THAT(request.target, testing::ContainsRegex("\\?t=[0-9]{18}$"));

    Refresh second = LoadData();
    EXPECT_FALSE(second.updated);
    EXPECT_EQ(FirstBookKey(second), "fox");
    EXPECT_EQ(server->CountRequests("/" + server->storeName() + "/data.bor"), 1) << "same stamp: the copy on disk";

    // The stamp differs from the stored one by a single newline, so this passes only if stamps are
    // compared without trimming. The catalogue is changed as well, which makes a real fetch
    // visible in the first key.
    PublishCatalogue(kOneBook, "stamp-1\n");
    Refresh third = LoadData();
    EXPECT_TRUE(third.updated) << "a trailing newline is a new stamp";
    EXPECT_EQ(FirstBookKey(third), "hare");
}

// The stored stamp must change only together with the stored catalogue. Were "stamp-2" saved
// although its catalogue failed to arrive, the next refresh would find equal stamps and keep the
// old books for good.
TEST_F(AssetsManagerTest, AFailedCatalogueFetchKeepsTheOldStampSoTheNextStartTriesAgain) {
    PublishCatalogue(kTwoBooks, "stamp-1");
    LoadData();
    PublishCatalogue(kOneBook, "stamp-2");
    // The fault covers data.bor alone, so data.time is still served and the manager learns that
    // there is something newer before the fetch fails.
    server->SetFault(Server::Fault::Status500, "/" + server->storeName() + "/data.bor");
    assets->timeout = 1;  // the loader's restarts, quickly
    Refresh failed = LoadData();
    EXPECT_FALSE(failed.updated);
    EXPECT_EQ(FirstBookKey(failed), "fox") << "the local catalogue";
    EXPECT_EQ(ReadFile(data + "/data.time"), "stamp-1") << "the stamp names the catalogue on disk";
    server->ClearFaults();
    // With the fault gone and the old stamp still on disk, the stamps differ again, and the same
    // refresh now brings "hare" and stores "stamp-2".
    Refresh next = LoadData();
    EXPECT_TRUE(next.updated);
    EXPECT_EQ(FirstBookKey(next), "hare");
    EXPECT_EQ(ReadFile(data + "/data.time"), "stamp-2");
}

// Here updated is true while the catalogue is null, so callers can't take updated as proof that
// there is data to use.
TEST_F(AssetsManagerTest, ACatalogueThatDoesNotParseIsDeliveredAsNoneAndLeavesTheCopyOnDisk) {
    PublishCatalogue(kTwoBooks, "stamp-1");
    LoadData();
    const std::string before = ReadFile(data + "/data.bor");
    // Written with Publish directly, because PublishCatalogue would run the encoder and yield a
    // valid catalogue.
    Publish("data.bor", "\x01garbage that is no catalogue");
    Publish("data.time", "stamp-2");
    Refresh bad = LoadData();
    EXPECT_TRUE(bad.called);
    EXPECT_TRUE(bad.updated);
    EXPECT_FALSE(bad.data);
    EXPECT_EQ(ReadFile(data + "/data.bor"), before);
    EXPECT_EQ(ReadFile(data + "/data.time"), "stamp-1");

    // Without a network the refresh has to use the disk, which proves that the kept copy is still
    // a catalogue that parses and not just a file with unchanged bytes.
    engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
    Refresh offline = LoadData();
    EXPECT_FALSE(offline.updated);
    EXPECT_EQ(FirstBookKey(offline), "fox");
}

// A first start offline with no catalogue packaged: the missing file is reported at the loader's
// first tick, not after its minute-long time-out (the single-book shell waits for this answer
// behind its loading screen before it opens the book).
TEST_F(AssetsManagerTest, OfflineWithNoCatalogueAnywhereAnswersNoneAtOnce) {
    engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
    // Points the packaged copy at a folder that doesn't exist. Otherwise a catalogue shipped with
    // the application could answer in place of the missing one.
    assets->streamingPath = data + "/no-packaged-copy";
    Refresh none;
    assets->LoadData([&](std::shared_ptr<BookStore::Structure::Data> catalogue, bool updated) {
        none = {true, std::move(catalogue), updated};
    });
    int frames = 0;
    // The comma expression counts a frame and yields false, and it is skipped once the answer is
    // there. The counter thus holds the checks made before the answer, and multiplied by
    // frameSeconds it gives simulated seconds, not real ones.
    EXPECT_TRUE(FramesUntil([&] { return none.called || (++frames, false); }, 100000, 20)) << "no answer at all";
    EXPECT_LT(frames * frameSeconds, 3.0f) << "seconds of clock before the answer";
    EXPECT_FALSE(none.data);
    EXPECT_FALSE(none.updated);
}

// A frame is set to one second of clock, so the number of frames reads directly as seconds and
// some four minutes of time-outs pass quickly.
TEST_F(AssetsManagerTest, AFetchThatKeepsFailingReachesItsCallerAfterAbout245SecondsOfClock) {
    frameSeconds = 1.0f;
    server->SetFault(Server::Fault::Status500, "/broken");
    bool done = false;
    int frames = 0;
    AssetsManager::Request last;
    assets->LoadRemote(server->BaseUrl() + "/broken", [&](AssetsManager::Request r) {
        done = true;
        last = std::move(r);
    });
    // The cap of 400 frames lies well above the expected 245, so a loader that doesn't give up
    // ends in a failed check and not in an endless loop.
    while (!done && frames < 400) {
        Frame();
        ++frames;
        // Lets the real request finish before the clock moves on. Without this pause many
        // simulated seconds could pass during one network exchange, and the count would depend on
        // the machine.
        WaitForServer([&] { return engine::WebRequest::RunningCount() == 0; }, 2);
    }
    EXPECT_NEAR(frames, 245, 2);
    EXPECT_EQ(server->CountRequests("/broken"), 5) << "started at 0 s and after each of four time-outs";
    // Checked with ASSERT since the next line follows the pointer: a failed fetch must hand over a
    // request that reports an error, not a null one.
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->isError());
}

// The stalled server holds on to what it has accepted, so of seven fetches started together six
// are seen and the seventh has to wait. The requests go to /slow0 up to /slow6 and are counted by
// their common start.
TEST_F(AssetsManagerTest, AtMostSixNetworkFetchesRunAtOnce) {
    server->SetFault(Server::Fault::Stall, "/slow");
    int completed = 0;
    for (int i = 0; i < 7; ++i) assets->LoadRemote(server->BaseUrl() + "/slow" + std::to_string(i), [&](AssetsManager::Request) { ++completed; });
    FramesFor(0.5f);
    EXPECT_TRUE(WaitForServer([&] { return server->CountRequests("/slow") == 6; }));
    EXPECT_EQ(assets->activeLoadingCount, 6);
    // Replacing the stall by an error status lets fetches come to an end, and a one-second frame
    // makes the loader's time-outs pass within the 400 frames allowed. A freed place then shows as
    // a seventh request.
    server->ClearFaults();
    server->SetFault(Server::Fault::Status500, "/slow");
    frameSeconds = 1.0f;
    EXPECT_TRUE(FramesUntil([&] { return server->CountRequests("/slow") >= 7; }, 400)) << "the seventh starts when one ends";
}

TEST_F(AssetsManagerTest, CoversAreCachedByVersionAndAPathThatLeavesTheCacheIsRefused) {
    Publish("covers/en/fox.jpg", "cover v3");
    // Seeds the cache as an earlier version would have left it: the file under the cache path and
    // its version number in the preferences, under the file's own path as key. Both are needed to
    // stand for a cached version 2.
    engine::Files::CreateDirectories(assets->cachePath + "/covers/en");
    engine::Files::WriteAll(assets->cachePath + "/covers/en/fox.jpg", "cover v2");
    assets->prefs->Set("/covers/en/fox.jpg", 2);
    // Returns the body, or nullopt if the callback got a null request. The separate called flag is
    // what ends the wait, so a refusal that calls back is not mistaken for silence.
    auto Fetch = [&](const std::string& file, int version) {
        std::optional<std::string> body;
        bool called = false;
        assets->LoadWWW(file, version, [&](AssetsManager::Request r) {
            called = true;
            if (r) body = r->text();
        });
        EXPECT_TRUE(FramesUntil([&] { return called; }));
        return body;
    };
    EXPECT_EQ(Fetch("/covers/en/fox.jpg", 3), "cover v3");
    EXPECT_EQ(ReadFile(assets->cachePath + "/covers/en/fox.jpg"), "cover v3");
    EXPECT_EQ(assets->prefs->Get<int32_t>("/covers/en/fox.jpg", 0), 3);
    const int served = server->CountRequests("/" + server->storeName() + "/covers");
    EXPECT_EQ(served, 1);
    // Version 3 is now both stored and requested, so the text must come from the cache file and
    // the server's count must stay where it was.
    EXPECT_EQ(Fetch("/covers/en/fox.jpg", 3), "cover v3");
    EXPECT_EQ(server->CountRequests("/" + server->storeName() + "/covers"), served) << "the cache file";
    // Two steps up would put the file outside the cache folder. The refusal still calls back, with
    // a null request, and nothing is written at the outside path.
    EXPECT_EQ(Fetch("/../../outside.jpg", 1), std::nullopt);
    EXPECT_FALSE(engine::Files::Exists(assets->cachePath + "/../../outside.jpg"));
}

// Exactly one of two callbacks is expected to answer, so the waits end on either and the checks
// then say which it was.
TEST_F(AssetsManagerTest, TheTimeServiceGivesSecondsOrAFailure) {
    std::optional<double> seconds;
    bool failed = false;
    assets->GetCurrentTimestamp([&](double value) { seconds = value; }, [&] { failed = true; });
    ASSERT_TRUE(FramesUntil([&] { return seconds || failed; }));
    ASSERT_TRUE(seconds);
    // The value is compared with the local Unix time; 60 seconds of tolerance absorb the delay of
    // the request and a small clock difference.
    EXPECT_NEAR(*seconds, double(std::time(nullptr)), 60);
    // TimeServiceUrl returns a reference, so this assignment redirects the setting itself for the
    // next call.
    BookStore::StoreSettings::TimeServiceUrl() = server->BaseUrl() + "/" + server->storeName();  // answers 404
    // The first answer must be cleared, or the next wait would end at once on the old value
    // without waiting for the failure.
    seconds.reset();
    assets->GetCurrentTimestamp([&](double value) { seconds = value; }, [&] { failed = true; });
    ASSERT_TRUE(FramesUntil([&] { return seconds || failed; }));
    EXPECT_TRUE(failed);
}

// The picture is encoded here as a real PNG of 3 by 2 pixels, so the width that arrives proves
// that it was decoded and not just transferred.
TEST_F(AssetsManagerTest, ACoverArrivesAsATextureNotKeptReadableAndABrokenOneAsNothing) {
    engine::Texture2D picture(3, 2);
    picture.Fill(engine::Color32{200, 40, 40, 255});
    const std::vector<uint8_t> png = picture.EncodeToPNG();
    Publish("covers/en/owl.png", std::string(png.begin(), png.end()));
    Publish("covers/en/broken.png", "not a picture");
    std::shared_ptr<engine::Texture2D> texture;
    int calls = 0;
    for (const char* file : {"/covers/en/owl.png", "/covers/en/broken.png"})
        assets->Load(file, 1, [&](std::shared_ptr<engine::Texture2D> t) {
            ++calls;
            texture = std::move(t);
        });
    // A fixed stretch of clock is used because the broken picture gives no callback to wait for.
    // Waiting for the first call alone could miss a wrong second one.
    FramesFor(2.5f);
    ASSERT_EQ(calls, 1) << "the broken picture calls nothing";
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_FALSE(texture->isReadable());
}

// Goes through the states of one book in order: nothing on disk, a partial archive, deleted, then
// an outdated folder. Each step builds on the files and preferences the previous one left.
TEST_F(AssetsManagerTest, BookFolderQueriesFollowTheFolderTheArchiveAndTheVersions) {
    Book fox(*TableOf({{"key", "fox"}, {"version", 2}}).AsTable());
    Book bundled(*TableOf({{"key", "94"}, {"version", 1}}).AsTable());
    const std::string path = assets->GetBookPath(&fox);
    EXPECT_EQ(path, data + "/files/fox-English");
    EXPECT_FALSE(assets->IsBookDownloaded(&fox));
    EXPECT_TRUE(assets->IsBookDownloaded(&bundled)) << "the book that ships with the application";
    // A partial download consists of two things: the .zip beside the book folder and the version
    // being downloaded, stored under the book's key. Here that version equals the book's own
    // version, 2.
    engine::Files::WriteAll(path + ".zip", "part");
    assets->prefs->Set("downloading-version-fox", 2);
    EXPECT_TRUE(assets->IsPartiallyDownloaded(&fox));
    EXPECT_TRUE(assets->HasDownloadedContent(&fox));
    assets->DeleteBook(&fox);
    EXPECT_FALSE(assets->IsPartiallyDownloaded(&fox));
    EXPECT_FALSE(assets->HasDownloadedContent(&fox));
    // The folder exists but is recorded as version 1 while the book is version 2. That counts as
    // needing an update and not as downloaded, so the presence of the folder alone doesn't decide.
    engine::Files::CreateDirectories(path);
    fox.SetDownloadedVersion(1);
    EXPECT_TRUE(assets->IsBookNeedToUpdate(&fox));
    EXPECT_FALSE(assets->IsBookDownloaded(&fox));
    // A null book is a permitted argument for these two queries and yields false and zero.
    EXPECT_FALSE(assets->IsBookDownloaded(nullptr));
    EXPECT_EQ(assets->PartiallyDownloadedProgress(nullptr), 0.0f);

    user->SetLanguage("../../etc");  // not a language the package has: stays English
    EXPECT_EQ(assets->GetBookPath(&fox), path);
}

// Follows a book from its source folder through the BookPack tool and the server to the unpacked
// folder. The .zip, the -tmp folder and the downloading-version entry must be gone at the end,
// since what remains of them would look like an unfinished download.
TEST_F(AssetsManagerTest, ADownloadedBookIsUnpackedIntoItsFolderWithRisingProgress) {
    pbtest::TempFolder sources{"book-src"};
    sources.Write("garden-walk/book.json", R"({"uuid": "garden", "title": "A walk in the garden", "scenes": []})");
    sources.Write("garden-walk/page1.png", RandomBytes(40'000, 9));
    std::ostringstream out, err;
    ASSERT_EQ(BookPack::Run({"catalogue", sources / "garden-walk", content}, out, err), 0) << err.str();
    Book book(*TableOf({{"key", "garden-walk"}, {"version", 1}}).AsTable());
    Outcome outcome = DownloadBook(book, "/books/garden-walk/");
    ASSERT_EQ(outcome.end, "success");
    const std::string path = assets->GetBookPath(&book);
    EXPECT_TRUE(engine::Files::IsFile(path + "/out.data"));
    EXPECT_EQ(engine::Files::Size(path + "/page1.png"), 40'000u);
    EXPECT_FALSE(engine::Files::Exists(path + ".zip"));
    EXPECT_FALSE(engine::Files::Exists(path + "-tmp"));
    EXPECT_TRUE(assets->IsBookDownloaded(&book));
    EXPECT_FALSE(assets->prefs->HasKey("downloading-version-garden-walk"));
    EXPECT_EQ(assets->DownloadsInProgress(), 0);
    // At least three values must exist before the next line steps past the first one. The first
    // progress value is left out of the order check; the rest must not fall, and the last must be
    // 1.
    ASSERT_GE(outcome.progress.size(), 3u);
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin() + 1, outcome.progress.end()));
    EXPECT_FLOAT_EQ(outcome.progress.back(), 1.0f);
    // The screen of the fixture (1280 x 720) gets the low-resolution archive.
    EXPECT_TRUE(book.IsLowQuality());
    EXPECT_EQ(server->Requests().back().path, "/" + server->storeName() + "/books/garden-walk/android-English-lowres.zip");
}

// For 2,500,000 bytes the chunks start at 0, 1,048,576 and 2,097,152. The last range asks up to
// 3,145,727, beyond the end, and brings the remaining 402,848 bytes. Range ends are inclusive, so
// the probe 0-2048 covers 2,049 bytes.
TEST_F(AssetsManagerTest, TheArchiveComesAsAProbeAndMebibyteRangesAppendedInOrder) {
    const std::string archive = RandomBytes(2'500'000, 1);
    Publish("a.zip", archive);
    const std::string file = temp / "a.zip";
    engine::Files::WriteAll(file, "");
    bool complete = false;
    assets->Download(assets->url + "/a.zip", file, nullptr, [&] { complete = true; }, nullptr, nullptr, std::make_shared<Hashtable>(), 0);
    ASSERT_TRUE(FramesUntil([&] { return complete; }));
    // Compared inside EXPECT_TRUE so that a failure doesn't print megabytes of binary data, as
    // EXPECT_EQ on the strings would.
    EXPECT_TRUE(Bytes(file) == archive);
    std::vector<std::string> ranges;
    // The target is the path plus the query, so cutting off the path leaves "?index=..." or, for
    // the probe, nothing. That is why the first expected entry ends in a space.
    for (const auto& request : server->Requests()) ranges.push_back(request.Header("Range") + " " + request.target.substr(request.path.size()));
    EXPECT_THAT(ranges, ElementsAre("bytes=0-2048 ", "bytes=0-1048575 ?index=0", "bytes=1048576-2097151 ?index=1048576",
                                    "bytes=2097152-3145727 ?index=2097152"));

    // Half of it already there (same archive): the first chunk starts where the file ends.
    engine::Files::WriteAll(file, archive.substr(0, 1048576));
    server->ClearRequests();
    complete = false;
    assets->Download(assets->url + "/a.zip", file, nullptr, [&] { complete = true; }, nullptr, nullptr, std::make_shared<Hashtable>(), 0);
    ASSERT_TRUE(FramesUntil([&] { return complete; }));
    EXPECT_TRUE(Bytes(file) == archive);
    // Request 0 is the probe, so index 1 is the first chunk. It relies on ClearRequests having
    // emptied the list before this download.
    EXPECT_EQ(server->Requests()[1].Header("Range"), "bytes=1048576-2097151");

    // Another archive at the same address (another length): started over, never spliced.
    const std::string changed = RandomBytes(1'500'000, 2);
    Publish("a.zip", changed);
    // The leftover holds 1,048,576 bytes of the old archive, fewer than the new 1,500,000, so its
    // size alone doesn't give away that it belongs to something else.
    engine::Files::WriteAll(file, archive.substr(0, 1048576));
    complete = false;
    assets->Download(assets->url + "/a.zip", file, nullptr, [&] { complete = true; }, nullptr, nullptr, std::make_shared<Hashtable>(), 0);
    ASSERT_TRUE(FramesUntil([&] { return complete; }));
    EXPECT_TRUE(Bytes(file) == changed);
}

// Every way a server can send the wrong bytes fails the attempt without writing them; once it
// behaves, the download continues to exactly the archive.
TEST_F(AssetsManagerTest, AServerThatSendsTheWrongBytesFailsTheAttemptAndNothingWrongIsKept) {
    // The length is chosen to need three chunks, two full ones and one of 102,848 bytes, so a
    // fault set after the first chunk still has chunks to hit.
    const std::string archive = RandomBytes(2'200'000, 3);
    Publish("b.zip", archive);
    const std::vector<std::pair<const char*, Server::Fault>> faults = {
        {"200 instead of 206", Server::Fault::OkInsteadOfPartial}, {"wrong Content-Range", Server::Fault::WrongContentRange},
        {"no range support", Server::Fault::NoRangeSupport},       {"empty chunk", Server::Fault::EmptyChunk},
        {"dropped mid-body", Server::Fault::DropMidBody},          {"status 500", Server::Fault::Status500},
    };
    const std::string file = temp / "b.zip";
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        // Each fault starts from no file, so bytes from the previous round can't hide a wrong
        // write.
        engine::Files::Remove(file);
        // The probe and the first chunk pass; the second chunk (and every try after it) misbehaves.
        server->ClearFaults();
        server->ClearRequests();
        std::string end;
        int chunks = 0;
        assets->Download(
            assets->url + "/b.zip", file,
            [&](float) {
                // The fault is set from the first progress call, and the counter makes sure that
                // later calls don't set it again.
                if (chunks++ == 0) server->SetFault(fault, "/" + server->storeName() + "/b.zip");
            },
            [&] { end = "complete"; }, [&] { end = "fail"; }, nullptr, std::make_shared<Hashtable>(), 1);
        ASSERT_TRUE(FramesUntil([&] { return !end.empty(); }));
        EXPECT_EQ(end, "fail");
        const std::string kept = Bytes(file);
        EXPECT_LE(kept.size(), archive.size());
        // Compares the kept bytes with the same number of bytes at the start of the archive. A
        // partial file is fine; a foreign byte or a gap is not, because the resumed download below
        // appends to this file.
        EXPECT_TRUE(archive.compare(0, kept.size(), kept) == 0) << "only the archive's own bytes, in place";
        server->ClearFaults();
        // Cleared because the old "fail" would end the next wait before the second download had
        // answered.
        end.clear();
        assets->Download(assets->url + "/b.zip", file, nullptr, [&] { end = "complete"; }, [&] { end = "fail"; }, nullptr,
                         std::make_shared<Hashtable>(), 0);
        ASSERT_TRUE(FramesUntil([&] { return !end.empty(); }));
        EXPECT_EQ(end, "complete");
        EXPECT_TRUE(Bytes(file) == archive);
    }
}

// The archive itself is in place and would be served, so the certificate is what makes the
// download end in "fail".
TEST_F(AssetsManagerTest, AServerWithoutTheTrustedCertificateGetsNoDownload) {
    Publish("c.zip", RandomBytes(10'000, 4));
    RestartServer(/*badCertificate=*/true);
    std::string end;
    assets->Download(assets->url + "/c.zip", temp / "c.zip", nullptr, [&] { end = "complete"; }, [&] { end = "fail"; }, nullptr,
                     std::make_shared<Hashtable>(), 0);
    ASSERT_TRUE(FramesUntil([&] { return !end.empty(); }));
    EXPECT_EQ(end, "fail");
}

// Simulates the process dying, not an orderly cancel. SIGKILL can't be caught, so no clean-up code
// runs, and the parent has only the file on disk to continue from.
TEST_F(AssetsManagerTest, ADownloadKilledMidwayResumesToTheSameBytes) {
    const std::string archive = RandomBytes(8 << 20, 5);
    Publish("big.zip", archive);
    const std::string file = temp / "big.zip";
    // The child downloads until about half the archive is on disk and is then killed outright.
    const int status = pbtest::RunInChild([&] {
        assets->Download(
            assets->url + "/big.zip", file,
            [&](float) {
                // Checked at each progress call, so the child dies at the first one that finds 4
                // MiB or more of the 8 MiB on disk.
                if (engine::Files::Size(file).value_or(0) >= (4u << 20)) std::raise(SIGKILL);
            },
            nullptr, nullptr, nullptr, std::make_shared<Hashtable>(), 0);
        // The condition is never true; the loop just keeps frames going until the kill. If the
        // kill doesn't happen, the limits end the loop and the WIFSIGNALED check below fails.
        FramesUntil([] { return false; }, 5000, 30);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was killed mid-download";
    const uint64_t left = engine::Files::Size(file).value_or(0);
    // Both bounds matter: a file of full length would leave nothing to resume, and the check of
    // the Range header would prove nothing.
    EXPECT_GE(left, 4u << 20);
    EXPECT_LT(left, archive.size());
    server->ClearRequests();
    std::string end;
    assets->Download(assets->url + "/big.zip", file, nullptr, [&] { end = "complete"; }, [&] { end = "fail"; }, nullptr,
                     std::make_shared<Hashtable>(), 0);
    ASSERT_TRUE(FramesUntil([&] { return !end.empty(); }));
    EXPECT_EQ(end, "complete");
    EXPECT_TRUE(Bytes(file) == archive);
    // The first chunk after the probe must begin at the exact size of the file. With 4,194,304
    // bytes left the header would read bytes=4194304-5242879, a full chunk of 1,048,576 bytes.
    EXPECT_EQ(server->Requests()[1].Header("Range"), "bytes=" + std::to_string(left) + "-" + std::to_string(left + 1048575));
}

// Covers two points of failure during an update, the transfer and the unpacking. In both the
// folder of version 1 must keep its content, so the old book may be replaced only after the new
// one is completely unpacked.
TEST_F(AssetsManagerTest, AnUpdateThatFailsMidwayLeavesTheOldBookReadable) {
    PublishZip("books/fox/android-English-lowres.zip", {{"out.data", "version one"}});
    Book v1(*TableOf({{"key", "fox"}, {"version", 1}}).AsTable());
    ASSERT_EQ(DownloadBook(v1, "/books/fox/").end, "success");
    const std::string path = assets->GetBookPath(&v1);
    EXPECT_EQ(ReadFile(path + "/out.data"), "version one");

    PublishZip("books/fox/android-English-lowres.zip", {{"out.data", RandomBytes(3 << 20, 6)}});
    Book v2(*TableOf({{"key", "fox"}, {"version", 2}}).AsTable());
    server->SetFault(Server::Fault::Status500, "/" + server->storeName() + "/books/fox", -1);
    std::function<void()> cancel;
    auto outcome = DownloadBook(v2, "/books/fox/", &cancel);
    EXPECT_EQ(outcome.end, "fail 0");
    EXPECT_EQ(ReadFile(path + "/out.data"), "version one") << "the old book is still there";
    // This Book object was just created, yet it reports version 1, so the downloaded version is
    // kept outside the object and shared by books with the same key.
    EXPECT_EQ(v2.DownloadedVersion(), 1) << "still the old version";
    EXPECT_TRUE(assets->IsBookNeedToUpdate(&v2));

    // And an archive that cannot be unpacked (not a zip) leaves it too, and is deleted.
    server->ClearFaults();
    // Five thousand random bytes transfer without trouble and fail only at unpacking. Keeping such
    // an archive would make a later attempt resume from useless data, so it has to be deleted.
    Publish("books/fox/android-English-lowres.zip", RandomBytes(5000, 7));
    EXPECT_EQ(DownloadBook(v2, "/books/fox/").end, "fail 0");
    EXPECT_EQ(ReadFile(path + "/out.data"), "version one");
    EXPECT_FALSE(engine::Files::Exists(path + ".zip"));
    EXPECT_FALSE(engine::Files::Exists(path + "-tmp"));
}

TEST_F(AssetsManagerTest, ArchivesWithMembersThatLeaveTheFolderOrAreLinksAreRefused) {
    // The script writes the archives with Python's zipfile, which takes member names as given. For
    // the link, the upper 16 bits of external_attr hold the Unix mode, S_IFLNK marks the member as
    // a symbolic link, and its content "/etc" is the target.
    const std::string maker = temp.Write("make.py", R"(
import sys, zipfile, stat
kind, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, "w") as z:
    z.writestr("out.data", "fine")
    if kind == "slip":
        z.writestr("../../escaped.txt", "outside")
    elif kind == "absolute":
        z.writestr("/tmp/pb-absolute-member.txt", "outside")
    elif kind == "link":
        info = zipfile.ZipInfo("link")
        info.external_attr = (stat.S_IFLNK | 0o777) << 16
        z.writestr(info, "/etc")
)");
    struct Case {
        const char* kind;
    };
    // Each archive also contains a proper out.data, written first. Since the book folder must not
    // exist afterwards, one bad member has to reject the whole archive and not just be skipped.
    for (const char* kind : {"slip", "absolute", "link"}) {
        SCOPED_TRACE(kind);
        const std::string archive = content + "/books/bad/android-English-lowres.zip";
        std::filesystem::create_directories(content + "/books/bad");
        ASSERT_EQ(pbtest::RunProgram({"python3", maker, kind, archive}), 0);
        Book book(*TableOf({{"key", "bad"}, {"version", 1}}).AsTable());
        EXPECT_EQ(DownloadBook(book, "/books/bad/").end, "fail 0");
        const std::string path = assets->GetBookPath(&book);
        EXPECT_FALSE(engine::Files::Exists(path));
        EXPECT_FALSE(engine::Files::Exists(path + "-tmp"));
        EXPECT_FALSE(engine::Files::Exists(path + ".zip")) << "a bad archive is not kept";
        // From data/files/bad-English two steps up lead to data, so "../../escaped.txt" would land
        // here. The next line checks one level lower.
        EXPECT_FALSE(engine::Files::Exists(data + "/escaped.txt"));
        EXPECT_FALSE(engine::Files::Exists(data + "/files/escaped.txt"));
    }
    // Unpacked size is capped.
    PublishZip("books/big/android-English-lowres.zip", {{"out.data", std::string(200'000, 'x')}});
    // The member unpacks to 200,000 bytes, twice this limit, so the book is refused and leaves no
    // folder.
    assets->maxUnpackedBytes = 100'000;
    Book big(*TableOf({{"key", "big"}, {"version", 1}}).AsTable());
    EXPECT_EQ(DownloadBook(big, "/books/big/").end, "fail 0");
    EXPECT_FALSE(engine::Files::Exists(assets->GetBookPath(&big)));
}

// The stalled server keeps ten downloads open at once, which makes the limit, the screen time-out
// and the cancelling observable while nothing can finish.
TEST_F(AssetsManagerTest, TheEleventhDownloadIsRefusedAndACancelledOneKeepsItsPartialArchive) {
    Publish("books/k/android-English-lowres.zip", RandomBytes(3 << 20, 8));
    server->SetFault(Server::Fault::Stall, "/" + server->storeName() + "/books/k", -1);
    // Held by pointer so that a Book keeps its address when the vector grows; the running
    // downloads were given that address.
    std::vector<std::unique_ptr<Book>> books;
    std::vector<std::function<void()>> cancels;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < 10; ++i) {
        books.push_back(std::make_unique<Book>(*TableOf({{"key", "k" + std::to_string(i)}, {"version", 1}}).AsTable()));
        std::function<void()> cancel;
        // Waiting here would not end, since the server is stalled. The live record is taken from
        // lastOutcome instead, before the next call replaces it.
        DownloadBook(*books.back(), "/books/k/", &cancel, false);
        outcomes.push_back(lastOutcome);
        EXPECT_TRUE(cancel);
        cancels.push_back(cancel);
    }
    EXPECT_EQ(assets->DownloadsInProgress(), 10);
    EXPECT_EQ(engine::Screen::sleepTimeout(), -1) << "the screen stays on while books download";
    Book eleventh(*TableOf({{"key", "k10"}, {"version", 1}}).AsTable());
    // Starts as a callable function on purpose. That it is empty afterwards shows that a refused
    // download clears the caller's cancel action. The refusal also has its own error, "fail 1",
    // where failed transfers give "fail 0".
    std::function<void()> refusedCancel = [] {};
    EXPECT_EQ(DownloadBook(eleventh, "/books/k/", &refusedCancel).end, "fail 1");
    EXPECT_FALSE(refusedCancel);

    server->ClearFaults();
    // Puts a partial archive in place before cancelling, so the last check has a file whose
    // survival it can observe.
    engine::Files::WriteAll(assets->GetBookPath(books[0].get()) + ".zip", "partial");
    for (auto& cancel : cancels) cancel();
    // Cancelling takes effect as frames run, so the count is awaited before the outcomes and the
    // screen time-out are read.
    EXPECT_TRUE(FramesUntil([&] { return assets->DownloadsInProgress() == 0; }));
    for (const auto& outcome : outcomes) EXPECT_EQ(outcome->end, "cancel");
    EXPECT_NE(engine::Screen::sleepTimeout(), -1);
    EXPECT_TRUE(engine::Files::IsFile(assets->GetBookPath(books[0].get()) + ".zip")) << "kept for a resume";
}

// The first two cases have ample memory and differ by the screen: 1280 x 720 gets the low quality,
// 1334 x 750 does not. The third has a large screen but 512 MB of memory, which is enough by
// itself to choose the low one.
TEST_F(AssetsManagerTest, TheQualityFollowsTheScreenAndTheMemory) {
    struct Case {
        int width, height, memory;
        bool low;
    };
    for (const Case c : {Case{1280, 720, 4096, true}, Case{1334, 750, 2048, false}, Case{2048, 1536, 512, true}}) {
        engine::Screen::SetSize(c.width, c.height);
        engine::DeviceFacts facts;
        facts.systemMemorySize = c.memory;
        engine::DeviceInfo::SetOverride(facts);
        EXPECT_EQ(AssetsManager::WantsLowQuality(), c.low) << c.width << "x" << c.height << " " << c.memory << " MB";
    }
    // The override isn't tied to this test's manager, so it is cleared here to keep the made-up
    // memory size out of later tests.
    engine::DeviceInfo::SetOverride(std::nullopt);
    EXPECT_EQ(assets->ArchiveAddress("/books/fox/", true), assets->url + "/books/fox/android-English-lowres.zip");
}

// EscapeURL is static, so this needs neither server nor fixture. The é of "café" is U+00E9, below
// 256, and becomes the single %E9 and not its two UTF-8 bytes. The euro sign, U+20AC, is above and
// is written as its three UTF-8 bytes. A space becomes a plus.
TEST(AssetsManagerTextTest, UrlEscapesTakeEachCharacterBelow256AsOneUnit) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"a b", "a+b"}, {"a&b", "a%26b"}, {"it's (1)*", "it's+(1)*"}, {"caf\xc3\xa9", "caf%E9"}, {"\xe2\x82\xac", "%E2%82%AC"},
        {"a/b?c=d", "a%2Fb%3Fc%3Dd"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(AssetsManager::EscapeURL(text), escaped) << text;
}

// A message is a folder, a bar and a whole percentage: "/f/a-tmp|45" stores 0.45 under "/f/a-tmp".
// A missing bar, an empty folder, a fraction such as 4.5 and an empty number must leave the map
// without an entry.
TEST_F(AssetsManagerTest, ProgressMessagesOfTheZipClassAreReadWhenWellFormed) {
    const std::vector<std::pair<std::string, std::optional<float>>> cases = {
        {"/f/a-tmp|45", 0.45f}, {"no bar", std::nullopt}, {"|45", std::nullopt}, {"/f/b-tmp|4.5", std::nullopt}, {"/f/c-tmp|", std::nullopt},
    };
    for (const auto& [message, value] : cases) {
        assets->UnzipProgressCallback(&message);
        // Splits at the last bar. Without a bar rfind returns npos and the whole message becomes
        // the key, which must not be in the map either.
        const std::string folder = message.substr(0, message.rfind('|'));
        const bool stored = assets->unzipProgressMap->count(folder) > 0;
        EXPECT_EQ(stored, value.has_value()) << message;
        // The lookup with at() throws for a missing key, so it is made only once the entry is
        // known to exist; the EXPECT above has already recorded a missing one.
        if (value && stored) {
            EXPECT_FLOAT_EQ(assets->unzipProgressMap->at(folder), *value);
        }
    }
    // A null message has to be accepted; the test passes if the call simply returns.
    assets->UnzipProgressCallback(nullptr);
}

}  // namespace
