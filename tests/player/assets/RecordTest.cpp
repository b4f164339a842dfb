#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "player/assets/PackageLocation.h"
#include "tests/player/assets/AssetsTestSupport.h"
#include "testing/servers/TestCertificates.h"
#include "testing/servers/TestServer.h"

namespace assets_test {
namespace {

// The uuid is the marker by which a test tells which of several records was read; the one listed
// file gives it a name to look up afterwards.
Value Book(const std::string& uuid) {
    Value record = Record({"a.png"});
    record.AsTable()->Set("uuid", uuid);
    return record;
}

class OpeningAPackage : public AssetsFixture {
protected:
    // Counters rather than flags, so a callback that runs twice shows up as 2.
    struct Outcome {
        int completes = 0;
        int fails = 0;
        std::string uuid;
        std::string reason;
    };
    // The callbacks write into the local `o` by reference, so the open has to be over before this
    // returns. That is why it waits for an ending and then checks Loading.
    Outcome OpenCounting(const std::string& where) {
        Outcome o;
        assets->Initialize(where, [&](const TablePtr& record) {
            o.completes++;
            if (const Value* uuid = record->Get("uuid")) o.uuid = uuid->AsString();
        }, [&](const std::string& reason) {
            o.fails++;
            o.reason = reason;
        });
        // Still loading when Initialize returns, even for a folder that does not exist: the
        // outcome arrives through later frames, not inside the call.
        EXPECT_TRUE(assets->Loading());
        RunUntil([&] { return o.completes + o.fails > 0; });
        for (int i = 0; i < 5; ++i) Frame();  // nothing further arrives
        EXPECT_FALSE(assets->Loading());
        return o;
    }
};

TEST_F(OpeningAPackage, TheCompressedRecordComesFirstAndBrokenRecordsFail) {
    // One intact record that two cases below shorten in different ways.
    const std::string cut = Bor(Book("cut"));
    struct Case {
        const char* name;
        std::function<void(OpeningAPackage&)> write;
        const char* uuid;  // nullptr: the open fails
    };
    const Case cases[] = {
        {"plain record only", [](OpeningAPackage& t) { t.Put("out.data", Bor(Book("plain"))); }, "plain"},
        {"compressed record only", [](OpeningAPackage& t) { t.Put("out.datalzf", BorLzf(Book("lzf"))); }, "lzf"},
        {"both: compressed wins",
         [](OpeningAPackage& t) {
             // The two files carry different uuids, so reading "lzf" back proves which one was
             // used.
             t.Put("out.data", Bor(Book("plain")));
             t.Put("out.datalzf", BorLzf(Book("lzf")));
         },
         "lzf"},
        {"neither", [](OpeningAPackage&) {}, nullptr},
        {"corrupt compressed record",
         [](OpeningAPackage& t) {
             // The length is passed because the first byte is zero: built from the bare literal,
             // the string would end there and be empty. The intact plain record beside it must not
             // rescue the open.
             t.Put("out.datalzf", std::string("\x00\x61\x20\x10\xff\xff\xff", 7));
             t.Put("out.data", Bor(Book("plain")));
         },
         nullptr},
        {"compressed record cut inside its tree",
         [cut](OpeningAPackage& t) { t.Put("out.datalzf", Text(LZF::Compress(Bytes(cut.substr(0, cut.size() / 2))).value)); },
         nullptr},
        {"empty compressed record", [](OpeningAPackage& t) { t.Put("out.datalzf", ""); }, nullptr},
        {"plain record cut short", [cut](OpeningAPackage& t) { t.Put("out.data", cut.substr(0, cut.size() - 3)); },
         nullptr},
        {"record that is a list", [](OpeningAPackage& t) { t.Put("out.data", Bor(StringList({"a"}))); }, nullptr},
        {"random bytes", [](OpeningAPackage& t) { t.Put("out.data", "this is not a record"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty folder. An out.datalzf left by an earlier case would win over
        // the out.data that a later one writes.
        std::filesystem::remove_all(package);
        std::filesystem::create_directories(package);
        c.write(*this);
        engine::LogCapture log;
        const Outcome o = OpenCounting(package);
        EXPECT_EQ(o.completes, c.uuid ? 1 : 0);
        EXPECT_EQ(o.fails, c.uuid ? 0 : 1);
        if (c.uuid) {
            EXPECT_EQ(o.uuid, c.uuid);
            ASSERT_TRUE(assets->data);
            EXPECT_TRUE(assets->HasFileName("a.png"));
        } else {
            EXPECT_FALSE(assets->data);
        }
        assets->UnloadAll();
    }
}

TEST_F(OpeningAPackage, FolderSpellingsAllReachTheSameFiles) {
    const std::string spaced = temp / "my book #1";
    std::filesystem::create_directories(spaced);
    temp.Write("my book #1/out.data", Bor(Book("spaced")));
    PutRecord(Book("plain"));
    struct Case {
        std::string where;
        const char* uuid;
    };
    const Case cases[] = {
        {package, "plain"},
        {package + "/", "plain"},
        {"file://" + package, "plain"},
        {spaced, "spaced"},
        {"file://" + ViziVuzuza::PackageLocation::Escape(spaced), "spaced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const Outcome o = OpenCounting(c.where);
        EXPECT_EQ(o.completes, 1);
        EXPECT_EQ(o.uuid, c.uuid);
        assets->UnloadAll();
    }
}

TEST_F(OpeningAPackage, OverHttpThePlainRecordIsTriedAfterTheCompressedOneFails) {
    PutRecord(Book("served"));
    pbtest::TestServer server(ServeFolder(package));
    ASSERT_TRUE(server.Start());
    std::vector<float> progress;
    // Set before the open so that the first report is caught too.
    assets->hooks.loadingProgress = [&](float p) { progress.push_back(p); };
    const Outcome o = OpenCounting(server.Url("/"));
    EXPECT_EQ(o.completes, 1);
    EXPECT_EQ(o.uuid, "served");
    EXPECT_EQ(server.CountRequests("/out.datalzf"), 1);
    EXPECT_EQ(server.CountRequests("/out.data"), 2);  // the prefix also counts the compressed one
    ASSERT_FALSE(progress.empty());
    for (float p : progress) EXPECT_TRUE(p >= 0.0f && p <= 1.0f) << p;
    // The last report has to be exactly 1, not merely close to it.
    EXPECT_EQ(progress.back(), 1.0f);

    assets->UnloadAll();
    // With both record requests failing, the open still reports one failure, not one for each
    // file.
    server.SetFault(pbtest::TestServer::Fault::Status500);
    EXPECT_EQ(OpenCounting(server.Url("/")).fails, 1);
}

// A missing file list is a warning, not a failure. A plain name is then unknown, while the name
// ending in "-atlas" is still reported as present.
TEST_F(OpeningAPackage, ARecordWithoutFilesStillOpensAndWarns) {
    Value record = Value::NewTable();
    record.AsTable()->Set("uuid", "bare");
    PutRecord(record, true);
    engine::LogCapture log;
    EXPECT_EQ(OpenCounting(package).completes, 1);
    EXPECT_TRUE(log.Contains("lists no \"files\""));
    EXPECT_FALSE(assets->HasResource("a"));
    EXPECT_TRUE(assets->HasResource("a-atlas"));
}

TEST_F(OpeningAPackage, UnloadAllDuringTheOpenCallsNeither) {
    PutRecord(Book("plain"));
    int calls = 0;
    assets->Initialize(package, [&](const TablePtr&) { calls++; }, [&](const std::string&) { calls++; });
    // Called before any frame has run, so the open is dropped while pending. Loading turns false
    // at once, and the 20 frames below give a late callback the chance to show itself.
    assets->UnloadAll();
    EXPECT_FALSE(assets->Loading());
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace assets_test

namespace assets_test {
namespace {

using Fault = pbtest::TestServer::Fault;

// Opens a package over http on a stepped clock of half-second frames; the outcome once either
// callback ran, or after `seconds` of frame time.
struct SlowOpen {
    int completes = 0;
    int fails = 0;
    std::string reason;
    // Stepped frame time, not real time.
    float seconds = 0.0f;
};

class ARecordServerMisbehaves : public AssetsFixture {
protected:
    // If the limit is reached first, both counts stay 0, so a hang shows up in the caller's check
    // of `fails` rather than blocking the test run.
    SlowOpen OpenSlowly(const std::string& where, float limitSeconds) {
        SlowOpen o;
        assets->Initialize(where, [&](const TablePtr&) { o.completes++; }, [&](const std::string& reason) {
            o.fails++;
            o.reason = reason;
        });
        // Half a second is exact in binary, so the sum does not drift: a limit of 120 allows 240
        // frames.
        while (o.completes + o.fails == 0 && o.seconds < limitSeconds) {
            Frame(0.5f);
            o.seconds += 0.5f;
            // Stepped seconds run much faster than real ones: give the loopback server real time
            // to answer each frame, so a loaded machine does not turn a prompt answer into a stall.
            engine::WebRequest::WaitForActivity(20);
        }
        return o;
    }
};

TEST_F(ARecordServerMisbehaves, SilenceAStallAfterTheHeadersOrADripEndTheOpenWithTheReason) {
    PutRecord(Book("served"));
    const Fault faults[] = {Fault::NoAnswer, Fault::StallAfterHeaders, Fault::Drip};
    for (Fault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        pbtest::TestServer server(ServeFolder(package));
        ASSERT_TRUE(server.Start());
        server.SetDripInterval(std::chrono::milliseconds(20));
        server.SetFault(fault, "/out.data");  // both record files
        engine::LogCapture log;
        // The limit lies far above the 25 seconds checked below, so an open that is merely late is
        // told apart from one that never ends.
        const SlowOpen o = OpenSlowly(server.Url("/"), 120.0f);
        EXPECT_EQ(o.completes, 0);
        ASSERT_EQ(o.fails, 1) << "the open ends instead of waiting for ever";
        EXPECT_NE(o.reason.find("stalled"), std::string::npos) << o.reason;
        // The reason names the plain record, which is tried last; the stall of the compressed one
        // is found only in the log.
        EXPECT_NE(o.reason.find(server.Url("/out.data")), std::string::npos) << o.reason;
        // Two stalls of ten seconds make 20, which leaves 5 seconds, or ten frames, of slack.
        EXPECT_LE(o.seconds, 25.0f) << "ten seconds for each of the two files";
        EXPECT_TRUE(log.Contains("Book record: the download of " + server.Url("/out.datalzf") + " stalled"));
        EXPECT_FALSE(assets->Loading());
        assets->UnloadAll();
    }
}

// Unlike a stall, this must not use up the ten seconds a silent file is given: both files have to
// be refused within ten half-second frames.
TEST_F(ARecordServerMisbehaves, ARecordLargerThanTheDecompressionCapIsRefusedAtOnce) {
    pbtest::TestServer server(ServeFolder(package));
    ASSERT_TRUE(server.Start());
    server.SetFault(Fault::HugeBody, "/out.data");
    const SlowOpen o = OpenSlowly(server.Url("/"), 20.0f);
    ASSERT_EQ(o.fails, 1);
    EXPECT_NE(o.reason.find("is larger than a file of its kind may be"), std::string::npos) << o.reason;
    EXPECT_LE(o.seconds, 5.0f) << "the announced length alone refuses each file within a few frames";
}

TEST_F(OpeningAPackage, EveryFailureSaysWhyInWords) {
    // The book.json is what separates this folder from the one holding only readme.txt: it earns
    // the hint to run bookpack build.
    temp.Write("source/book.json", "{}");
    temp.Write("plain-file", "x");
    temp.Write("folder/readme.txt", "x");
    temp.Write("lzf-broken/out.datalzf", std::string("\xe0\xff\xff", 3));
    // The hex escape ends before the 'n', which is not a hex digit.
    temp.Write("not-bor/out.data", "\x07not a record");
    pbtest::TestServer nothing(pbtest::TestServer::Options{});  // 404 for everything
    ASSERT_TRUE(nothing.Start());
    pbtest::TestServer closed(pbtest::TestServer::Options{});
    ASSERT_TRUE(closed.Start());
    // The server was started only to obtain a real port. The address is taken before Stop, after
    // which nothing listens there.
    const std::string refusedUrl = closed.Url("/book");
    closed.Stop();
    // Points https at the port of the plain http server above, so the handshake meets a peer that
    // does not speak TLS.
    const std::string plainAsHttps = "https://127.0.0.1:" + std::to_string(nothing.port()) + "/book";
    // An https server whose certificate no authority the player trusts has signed.
    const std::optional<pbtest::TestCertificates> certs = pbtest::TestCertificates::Create(temp.path());
    ASSERT_TRUE(certs);
    pbtest::TestServer::Options secure;
    secure.https = true;
    secure.certFile = certs->serverCert;
    secure.keyFile = certs->serverKey;
    pbtest::TestServer untrusted(secure);
    ASSERT_TRUE(untrusted.Start());
    struct Case {
        std::string where;
        // Only the beginning of the expected reason, so a case may leave the tail open, as "cannot
        // be read: " does.
        std::string reason;
    };
    // `/` binds tighter than `+`, so each path is joined first and the words are added to the
    // result. For the http cases the reason names out.data, the file tried last.
    const Case cases[] = {
        {temp / "missing", "there is no folder " + temp / "missing"},
        {temp / "plain-file", temp / "plain-file" + " is a file, not a book folder"},
        {temp / "source",
         "no out.datalzf or out.data in " + temp / "source" + ": this looks like a book source, run bookpack build"},
        {temp / "folder", "no out.datalzf or out.data in " + temp / "folder" + ": this is not a book package"},
        {temp / "lzf-broken", "the book record " + temp / "lzf-broken/out.datalzf" + " cannot be decompressed"},
        {temp / "not-bor", "the book record " + temp / "not-bor/out.data" + " cannot be read: "},
        {nothing.Url("/book"), "HTTP 404 for " + nothing.Url("/book/out.data")},
        {refusedUrl, "connection refused by " + refusedUrl + "/out.data"},
        {plainAsHttps,
         "secure connection to " + plainAsHttps + "/out.data failed: the server does not speak https; is it plain http?"},
        {untrusted.Url("/book"), "secure connection to " + untrusted.Url("/book/out.data") +
                                     " failed: its certificate was not accepted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        engine::LogCapture quiet;
        const Outcome o = OpenCounting(c.where);
        ASSERT_EQ(o.fails, 1);
        EXPECT_EQ(o.reason.substr(0, c.reason.size()), c.reason) << o.reason;
        // Searches the whole reason, including the tail that the prefix comparison above leaves
        // unchecked.
        EXPECT_EQ(o.reason.find("error"), std::string::npos) << "no bare error numbers: " << o.reason;
        assets->UnloadAll();
    }
}

TEST_F(OpeningAPackage, AFailureWhileTheRecordIsReadEndsTheOpenOnce) {
    PutRecord(Book("plain"));
    int progressCalls = 0;
    // Throwing from the hook raises the exception in the middle of the read without using up any
    // memory. The call is counted before the throw, so a retry would be counted as well.
    assets->hooks.loadingProgress = [&](float) {
        progressCalls++;
        throw std::bad_alloc();
    };
    engine::LogCapture quiet;
    const Outcome o = OpenCounting(package);
    EXPECT_EQ(o.completes, 0);
    EXPECT_EQ(o.fails, 1);
    EXPECT_NE(o.reason.find("out of memory while reading the book record"), std::string::npos) << o.reason;
    // The five extra frames in OpenCounting are what give a retry the chance to happen; a task
    // still alive would push this above 1.
    EXPECT_EQ(progressCalls, 1) << "the task ended instead of being retried every frame";
}

}  // namespace
}  // namespace assets_test
