#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "player/assets/PackageLocation.h"
#include "tests/player/assets/AssetsTestSupport.h"
#include "testing/servers/TestServer.h"

namespace assets_test {
namespace {

Value Book(const std::string& uuid) {
    Value record = Record({"a.png"});
    record.AsTable()->Set("uuid", uuid);
    return record;
}

class OpeningAPackage : public AssetsFixture {
protected:
    struct Outcome {
        int completes = 0;
        int fails = 0;
        std::string uuid;
    };
    Outcome OpenCounting(const std::string& where) {
        Outcome o;
        assets->Initialize(where, [&](const TablePtr& record) {
            o.completes++;
            if (const Value* uuid = record->Get("uuid")) o.uuid = uuid->AsString();
        }, [&] { o.fails++; });
        EXPECT_TRUE(assets->Loading());
        RunUntil([&] { return o.completes + o.fails > 0; });
        for (int i = 0; i < 5; ++i) Frame();  // nothing further arrives
        EXPECT_FALSE(assets->Loading());
        return o;
    }
};

TEST_F(OpeningAPackage, TheCompressedRecordComesFirstAndBrokenRecordsFail) {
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
             t.Put("out.data", Bor(Book("plain")));
             t.Put("out.datalzf", BorLzf(Book("lzf")));
         },
         "lzf"},
        {"neither", [](OpeningAPackage&) {}, nullptr},
        {"corrupt compressed record",
         [](OpeningAPackage& t) {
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
    assets->hooks.loadingProgress = [&](float p) { progress.push_back(p); };
    const Outcome o = OpenCounting(server.Url("/"));
    EXPECT_EQ(o.completes, 1);
    EXPECT_EQ(o.uuid, "served");
    EXPECT_EQ(server.CountRequests("/out.datalzf"), 1);
    EXPECT_EQ(server.CountRequests("/out.data"), 2);  // the prefix also counts the compressed one
    ASSERT_FALSE(progress.empty());
    for (float p : progress) EXPECT_TRUE(p >= 0.0f && p <= 1.0f) << p;
    EXPECT_EQ(progress.back(), 1.0f);

    assets->UnloadAll();
    server.SetFault(pbtest::TestServer::Fault::Status500);
    EXPECT_EQ(OpenCounting(server.Url("/")).fails, 1);
}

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
    assets->Initialize(package, [&](const TablePtr&) { calls++; }, [&] { calls++; });
    assets->UnloadAll();
    EXPECT_FALSE(assets->Loading());
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace assets_test
