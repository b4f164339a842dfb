/*
 * Checks the key-value stores of Prefs against real files in throwaway folders: how they load,
 * change, save, get their file names and survive damage or a crash. The fixture points the
 * engine's data and cache paths at a fresh root before a test and drops the default store on both
 * sides of it, so state held in the process does not leak from one test to the next. Tests put
 * bytes on disk through the encoder or by hand, open a store, change it, save, and then compare
 * file bytes, stamps and folder listings, or open a second store to see what was really written. A
 * store that is still open proves nothing about the disk, which is why results are read back
 * through a new Load. The crash test runs its save in a child process, because the hook it
 * installs kills the process it runs in.
 */
#include "foundation/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "engine/core/Log.h"
#include "foundation/prefs/BinMsg.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "testing/servers/ChildProcess.h"
#include "testing/servers/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A fresh root with "data" and "cache" folders that the store folders point to while it lives.
struct PrefsFolders {
    // Both folders exist before the engine paths point at them, so a store opened right after this
    // finds its folder in place.
    PrefsFolders() {
        data = root / "data";
        cache = root / "cache";
        fs::create_directories(data);
        fs::create_directories(cache);
        engine::Paths::SetPersistentDataPath(data.string());
        engine::Paths::SetTemporaryCachePath(cache.string());
    }
    // The body of a destructor runs before the members are destroyed, so the paths and the rename
    // hook are back to normal while the folder on disk still exists. A hook left set would act on
    // saves in later tests.
    ~PrefsFolders() {
        engine::Paths::Reset();
        engine::Files::SetBeforeRenameHook(nullptr);
    }
    pbtest::TempFolder temp{"prefs-test"};  // removed after the folders are reset above
    // Members are initialised in the order they are declared, so temp has to stay above root,
    // which is built from its path.
    fs::path root = temp.path(), data, cache;
};

// Ends the process the moment an atomic write has its new file written and synced, before the
// rename that would make it the store: what a crash or power cut at the worst moment leaves.
void DieOnNextRename() {
    // SIGKILL cannot be caught, so no destructor, exit handler or stream flush gets a chance to
    // tidy up after the interrupted write. The signal goes to the calling process, so this belongs
    // in a child and not in the test runner itself.
    engine::Files::SetBeforeRenameHook([](const std::string&) { kill(getpid(), SIGKILL); });
}

// A file that is missing or cannot be opened gives an empty vector, the same as an empty file.
// Tests where the difference matters also check that the file exists or look at the folder
// listing.
std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is closed when the function returns, so a store
// opened next sees the full content.
void PutFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Identifies one version of a file on disk. Two equal stamps mean that the file was neither
// replaced, rewritten nor given other permissions in between, as far as the clock of the file
// system can tell.
struct FileStamp {
    ino_t inode = 0;
    int64_t mtimeNs = 0;
    mode_t mode = 0;
    bool operator==(const FileStamp&) const = default;
};

// A file that cannot be examined gives the all-zero stamp, so two stamps of a missing file compare
// equal. A test that expects an unchanged file should first make sure that the inode is not zero.
FileStamp Stamp(const fs::path& path) {
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) {
        return {};
    }
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns become 2000000005. The mask
    // keeps the permission bits and drops the file type, so a mode can be compared with a plain
    // 0600.
    return {st.st_ino, int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec, st.st_mode & 07777};
}

// Gives bare names, not paths. A folder that does not exist yields an empty list, just like an
// empty folder.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    // The order in which a directory is walked is unspecified, so the names are sorted to make
    // them comparable with a fixed list. Expected lists must be in sorted order too.
    std::sort(names.begin(), names.end());
    return names;
}

// The first line logged, for failure messages.
std::string FirstLine(const engine::LogCapture& log) {
    const auto lines = log.Lines();
    return lines.empty() ? std::string() : lines.front().text;
}

Value Ints(std::initializer_list<int32_t> v) { return Value(std::make_shared<IntArray>(v)); }

// Each test gets fresh data and cache folders and a default store that is opened anew.
class PrefsTest : public testing::Test {
protected:
    // The folders come first: a default store opened after this point then reads from the new data
    // folder and not from that of the previous test.
    void SetUp() override {
        folders_.emplace();
        Prefs::ForgetDefault();
    }
    // Runs in the reverse order of SetUp, so the default store is dropped while its folder and the
    // engine paths are still valid.
    void TearDown() override {
        Prefs::ForgetDefault();
        folders_.reset();
    }
    fs::path DataDir() const { return folders_->data; }
    fs::path CacheDir() const { return folders_->cache; }
    fs::path Root() const { return folders_->root; }

    // A store file with these entries, written by the encoder itself.
    void Seed(const std::string& id, std::initializer_list<std::pair<Value, Value>> entries) {
        // Writing the bytes directly leaves Prefs::Save out of the setup, so a test of loading
        // does not depend on saving. An existing file with that id is overwritten.
        PutFile(DataDir() / Prefs::FileName(id), BinMsg::Encode(Value(std::make_shared<Hashtable>(entries))).value);
    }

    // Optional so that the folders can be made in SetUp and taken down at a chosen point in
    // TearDown, after the default store is gone.
    std::optional<PrefsFolders> folders_;
};

// ---------------------------------------------------------------------------------------------
// Files, folders and when they are written

TEST_F(PrefsTest, FreshInstallStartsEmptyAndCleanAndSavesNothing) {
    for (const char* id : {"user-prefs", "store-prefs", "assets", "book-player"}) {
        const auto store = Prefs::Load(id);
        EXPECT_EQ(store->GetData()->Count(), 0u) << id;
        EXPECT_FALSE(store->dirty()) << id;
        // 256 is the size reported when there is no file. An existing file reports its own length
        // instead, even when that is 0.
        EXPECT_EQ(store->initialSize(), 256) << id;
        // A save with nothing to write counts as success, and the listing after the loop shows
        // that it made no file.
        EXPECT_TRUE(store->Save()) << id;
    }
    EXPECT_TRUE(Listing(DataDir()).empty());
}

TEST_F(PrefsTest, SaveWritesExactlyTheEncodedTableOwnerOnly) {
    const auto store = Prefs::Load("user-prefs");
    store->Set("userKey", "k-123");
    store->Set("Session", 4);
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->dirty());

    const fs::path file = DataDir() / "prefs-user-prefs.txt";
    EXPECT_EQ(Prefs::GetPath("user-prefs"), file.string());
    // The file is the encoder's output and nothing more. Any header, checksum or trailing byte
    // added by the save path would break this comparison.
    EXPECT_EQ(FileBytes(file), BinMsg::Encode(Value(store->GetData())).value);
    EXPECT_EQ(Stamp(file).mode, 0600u);
    // Only the store's file: no temporary file is left behind.
    EXPECT_EQ(Listing(DataDir()), std::vector<std::string>{"prefs-user-prefs.txt"});

    const auto again = Prefs::Load("user-prefs");
    EXPECT_EQ(again->Get<std::string>("userKey"), "k-123");
    EXPECT_EQ(again->Get<int32_t>("Session"), 4);
    // On reopening, the size comes from the file and no longer from the default for a missing one.
    EXPECT_EQ(again->initialSize(), static_cast<int32_t>(fs::file_size(file)));
}

TEST_F(PrefsTest, SaveOfACleanStoreLeavesTheFileUntouched) {
    const auto store = Prefs::Load("store-prefs");
    store->Set("coins", 10);
    ASSERT_TRUE(store->Save());
    const fs::path file = DataDir() / "prefs-store-prefs.txt";
    const FileStamp before = Stamp(file);
    // Guards the comparison further down: if the file were missing, both stamps would be zero and
    // would match without proving anything.
    ASSERT_NE(before.inode, 0u);

    EXPECT_TRUE(store->Save());
    EXPECT_TRUE(Prefs::Load("store-prefs")->Save());  // freshly opened, clean
    store->GetData()->Set("coins", 11);                 // through the table: not marked dirty
    EXPECT_TRUE(store->Save());
    // A replace would give a new inode; a rewrite in place a new modification time.
    EXPECT_EQ(Stamp(file), before);
    // The 11 lived only in the memory of the first store. Its save was skipped because the store
    // was still clean, so the file holds the 10 from before.
    EXPECT_EQ(Prefs::Load("store-prefs")->Get<int32_t>("coins"), 10);
}

TEST_F(PrefsTest, TemporaryStoreLivesInTheCacheFolder) {
    const auto store = Prefs::Load("user-prefs-tmp", true);
    store->Set("batch", 1);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(Listing(CacheDir()), std::vector<std::string>{"prefs-user-prefs-tmp.txt"});
    EXPECT_TRUE(Listing(DataDir()).empty());
    // The same id without the temporary flag names a file in the data folder, where none exists.
    // The two kinds of store share names but no content.
    EXPECT_TRUE(Prefs::Load("user-prefs-tmp", false)->GetData()->Empty());
    EXPECT_EQ(Prefs::Load("user-prefs-tmp", true)->Get<int32_t>("batch"), 1);

    // The cache may be cleared between runs: the store then starts empty.
    fs::remove_all(CacheDir());
    // The folder itself is gone here, not just the file, and opening still gives an empty store.
    EXPECT_TRUE(Prefs::Load("user-prefs-tmp", true)->GetData()->Empty());
}

// Each Load builds a table of its own, and a save writes that whole table without merging it with
// the file. Here the file first holds is-read-b1 alone and then is-liked-b1 alone, so the first
// store's change is lost. Code that shares an id has to share the store object as well.
TEST_F(PrefsTest, TwoStoresOnOneFileAreIndependentAndTheLaterSaveWins) {
    const auto first = Prefs::Load("user-book-prefs");
    const auto second = Prefs::Load("user-book-prefs");
    first->Set("is-read-b1", true);
    second->Set("is-liked-b1", true);
    EXPECT_FALSE(second->HasKey("is-read-b1"));
    ASSERT_TRUE(first->Save());
    ASSERT_TRUE(second->Save());
    const auto reread = Prefs::Load("user-book-prefs");
    EXPECT_FALSE(reread->HasKey("is-read-b1"));
    EXPECT_TRUE(reread->Get<bool>("is-liked-b1"));
}

TEST_F(PrefsTest, FailedWriteKeepsTheStoreDirtyUntilAWriteWorks) {
    // The data folder's place is taken by a plain file, so the folder cannot be made.
    fs::remove_all(DataDir());
    // PutFile creates the parent, which is the root, and then a regular file where the data folder
    // was.
    PutFile(DataDir(), {1, 2, 3});
    engine::LogCapture log;
    const auto store = Prefs::Load("user-prefs");
    store->Set("Language", "English");
    EXPECT_FALSE(store->Save());
    // Staying dirty is what makes a retry possible: a store marked clean after a failed write
    // would skip the next save and lose the change.
    EXPECT_TRUE(store->dirty());
    EXPECT_TRUE(log.Contains("user-prefs"));

    fs::remove(DataDir());
    // Nobody recreates the data folder here, so the save has to make it. The store needs no second
    // Set, since the change is still pending.
    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(store->dirty());
    EXPECT_EQ(Prefs::Load("user-prefs")->Get<std::string>("Language"), "English");
}

// ---------------------------------------------------------------------------------------------
// Clean and dirty

TEST_F(PrefsTest, OnlyRealChangesMakeAStoreDirty) {
    // Pins down which calls mark a store dirty. The rule is coarser than comparing content:
    // deleting an absent key from a filled store marks it although both entries stay, while the
    // same call on an empty store does not. A null value still counts as an entry, so setting one
    // is a change. Edits made through GetData go unnoticed, and whoever makes them must not rely
    // on Save to write them.
    const struct {
        const char* name;
        bool startFilled;  // the store opens with entries from its file
        std::function<void(Prefs::Data&)> change;
        bool dirty;
        size_t countAfter;
    } cases[] = {
        {"set on empty", false, [](Prefs::Data& s) { s.Set("a", 1); }, true, 1},
        {"set null keeps an entry", false, [](Prefs::Data& s) { s.Set("a", Value()); }, true, 1},
        {"delete on empty", false, [](Prefs::Data& s) { s.DeleteKey("a"); }, false, 0},
        {"delete absent key on filled", true, [](Prefs::Data& s) { s.DeleteKey("absent"); }, true, 2},
        {"delete present key", true, [](Prefs::Data& s) { s.DeleteKey("coins"); }, true, 1},
        {"delete all on empty", false, [](Prefs::Data& s) { s.DeleteAll(); }, false, 0},
        {"delete all on filled", true, [](Prefs::Data& s) { s.DeleteAll(); }, true, 0},
        {"set empty data on empty", false, [](Prefs::Data& s) { s.SetData(std::make_shared<Hashtable>()); }, false, 0},
        {"set null data on empty", false, [](Prefs::Data& s) { s.SetData(nullptr); }, false, 0},
        {"set empty data on filled", true, [](Prefs::Data& s) { s.SetData(std::make_shared<Hashtable>()); }, true, 0},
        {"set data on empty", false,
         [](Prefs::Data& s) { s.SetData(std::make_shared<Hashtable>(Hashtable{{"x", 1}})); }, true, 1},
        {"change through the table", true, [](Prefs::Data& s) { s.GetData()->Set("coins", 5); }, false, 2},
        {"reads", true,
         [](Prefs::Data& s) {
             (void)s.Get("coins");
             (void)s.Get<int32_t>("coins");
             (void)s.HasKey("coins");
             (void)s["badge_count"];
         },
         false, 2},
    };
    for (const auto& c : cases) {
        // The file is written anew in each round, so the filled cases start from the same two
        // entries whatever the round before did.
        Seed("store-prefs", {{"coins", 3}, {"badge_count", 1}});
        if (!c.startFilled) {
            fs::remove(DataDir() / "prefs-store-prefs.txt");
        }
        const auto store = Prefs::Load("store-prefs");
        // Stops the test at once if loading alone marks the store, since the flag could then no
        // longer be put down to the change under test.
        ASSERT_FALSE(store->dirty()) << c.name;
        c.change(*store);
        EXPECT_EQ(store->dirty(), c.dirty) << c.name;
        EXPECT_EQ(store->GetData()->Count(), c.countAfter) << c.name;
    }
}

TEST_F(PrefsTest, SetNullKeepsTheKeyAcrossASave) {
    const auto store = Prefs::Load("user-prefs");
    store->Set("avatar", Value());
    ASSERT_TRUE(store->Save());
    const auto again = Prefs::Load("user-prefs");
    // A null value and a missing key look the same through Get, so HasKey is what shows that the
    // entry itself was written.
    EXPECT_TRUE(again->HasKey("avatar"));
    EXPECT_TRUE(again->Get("avatar").IsNull());
}

// ---------------------------------------------------------------------------------------------
// What a store holds comes back, lists with their elements

TEST_F(PrefsTest, EveryKindAStoreHoldsComesBackAfterASave) {
    // This table is stored twice below, once inside the list and once under its own key. That
    // covers nesting several levels deep: a table in a table in a list in the store.
    auto event = std::make_shared<Hashtable>();
    event->Set("event", "book_open");
    event->Set("eventIndex", 0);
    event->Set("timestamp", 1700000000);
    event->Set("params", Value(std::make_shared<Hashtable>(Hashtable{{"page", 3}})));
    auto versions = std::make_shared<ArrayList>(ArrayList{Value(event), "1.2.0", 7});
    const DateTime when = DateTime::FromUtc(2024, 2, 29, 12, 30, 5);

    {
        // The inner scope ends the life of the writing store, so the reads that follow can draw on
        // nothing but the file.
        const auto store = Prefs::Load("user-prefs");
        store->Set("flag", true);
        store->Set("count", -42);
        store->Set("volume", 0.8f);
        store->Set("ratio", 0.1);
        store->Set("present-datetime", when);
        store->Set("Language", "Fran\u00e7ais");
        store->Set("AppVersions", Value(versions));
        store->Set("book-savedPages-b1", Ints({0, 1, 5}));
        store->Set("event", Value(event));
        // 2 to the power of 50 does not fit in 32 bits, so a store that narrowed its integers
        // would fail the check below.
        store->Set("big", int64_t{1} << 50);
        store->Set("tint", DataColor32{10, 20, 30, 40});
        store->Set("pos", DataVector3{1.5f, -2, 3});
        store->Set("flags", Value(std::make_shared<BoolArray>(BoolArray{true, false})));
        store->Set("floats", Value(std::make_shared<FloatArray>(FloatArray{0.25f})));
        ASSERT_TRUE(store->Save());
    }
    const auto store = Prefs::Load("user-prefs");
    EXPECT_EQ(store->Get<bool>("flag"), true);
    EXPECT_EQ(store->Get<int32_t>("count"), -42);
    // Compared exactly and not within a tolerance: a float has to come back with the same bits,
    // without a detour through a rounded text form.
    EXPECT_EQ(store->Get<float>("volume"), 0.8f);
    EXPECT_EQ(store->Get<double>("ratio"), 0.1);
    EXPECT_EQ(store->Get<DateTime>("present-datetime").UnixMicroseconds(), when.UnixMicroseconds());
    EXPECT_EQ(store->Get<std::string>("Language"), "Fran\u00e7ais");
    ASSERT_TRUE(store->Get<ListPtr>("AppVersions"));
    // Both sides are dereferenced so that the elements are compared. Comparing the pointers would
    // fail, because loading builds new objects.
    EXPECT_EQ(*store->Get<ListPtr>("AppVersions"), *versions);  // with its elements
    ASSERT_TRUE(store->Get<IntArrayPtr>("book-savedPages-b1"));
    EXPECT_EQ(*store->Get<IntArrayPtr>("book-savedPages-b1"), (IntArray{0, 1, 5}));
    ASSERT_TRUE(store->Get<TablePtr>("event"));
    EXPECT_EQ(*store->Get<TablePtr>("event"), *event);
    EXPECT_EQ(store->Get<int64_t>("big"), int64_t{1} << 50);
    EXPECT_EQ(store->Get<DataColor32>("tint"), (DataColor32{10, 20, 30, 40}));
    EXPECT_EQ(store->Get<DataVector3>("pos"), (DataVector3{1.5f, -2, 3}));
    EXPECT_EQ(*store->Get<BoolArrayPtr>("flags"), (BoolArray{true, false}));
    EXPECT_EQ(*store->Get<FloatArrayPtr>("floats"), (FloatArray{0.25f}));
    // Entries come back in the order they were first set.
    std::vector<std::string> keys;
    for (const Hashtable::Entry& e : *store) {
        keys.push_back(e.key.AsString());
    }
    // Checking the two ends is enough to catch a store that sorts or hashes its keys: by name,
    // "AppVersions" would come before "flag".
    EXPECT_EQ(keys.front(), "flag");
    EXPECT_EQ(keys.back(), "floats");
}

// Number kinds are matched strictly. A read with a default falls back to it without a log line
// when the stored kind differs, even where a conversion would be exact, as with the integer 3 read
// as a float. Callers have to ask for the kind that was set.
TEST_F(PrefsTest, TypedReadsNeverConvertBetweenNumberKinds) {
    Seed("user-book-prefs", {{"rate", 4.5}, {"count", 3}, {"volume", 0.5f}, {"name", "x"}});
    const auto store = Prefs::Load("user-book-prefs");
    // Starts after the load, so the later count of lines concerns the reads alone.
    engine::LogCapture log;
    EXPECT_EQ(store->Get<float>("rate", -1.0f), -1.0f);   // a double is not a float
    EXPECT_EQ(store->Get<float>("count", -1.0f), -1.0f);  // nor is an int
    EXPECT_EQ(store->Get<int32_t>("volume", 7), 7);
    EXPECT_EQ(store->Get<double>("rate", 0.0), 4.5);
    EXPECT_EQ(store->Get<float>("missing", 2.0f), 2.0f);
    EXPECT_EQ(store->Get("name", "fallback"), "x");
    EXPECT_EQ(store->Get("count", "fallback"), "fallback");
    // Has to come before the reads without a default, which are expected to log.
    EXPECT_EQ(log.Lines().size(), 0u);
    // Without a default: the zero value for a missing key; another kind is reported.
    EXPECT_EQ(store->Get<int32_t>("missing"), 0);
    EXPECT_EQ(store->Get<bool>("missing"), false);
    EXPECT_EQ(store->Get<ListPtr>("missing"), nullptr);
    // The caller can take the mismatch as an error object instead. The read after it passes none,
    // and there the mismatch goes to the log with the name of the key.
    TableError error;
    EXPECT_EQ(store->Get<bool>("count", error), false);
    EXPECT_TRUE(error);
    EXPECT_EQ(store->Get<int32_t>("rate"), 0);
    EXPECT_TRUE(log.Contains("rate"));
}

TEST_F(PrefsTest, IntListsOfEitherFormReadThroughOneGetter) {
    // Another writer stores a list of 32-bit integers as a typed list (A3 09 ...); this one
    // writes an int array (63 09 ...). Both are the same setting to the owner.
    PutFile(DataDir() / "prefs-user-book-prefs.txt",
            {0, 0, 0, 0, 0, 0, 0xC2, 0x21, 'a', 0xA3, 0x09, 0x07, 0x01, 0x07, 0x02, 0x07, 0x03, 0x21, 'b', 0x63,
             0x09, 0x07, 0x04, 0x07, 0x05, 0x07, 0x06});
    const auto store = Prefs::Load("user-book-prefs");
    engine::LogCapture log;
    // Asking for an int array also accepts the list form under "a", and the empty log shows that
    // this is not treated as a mismatch of kinds.
    const IntArrayPtr a = store->Get<IntArrayPtr>("a");
    const IntArrayPtr b = store->Get<IntArrayPtr>("b");
    ASSERT_TRUE(a && b) << FirstLine(log);
    EXPECT_EQ(*a, (IntArray{1, 2, 3}));
    EXPECT_EQ(*b, (IntArray{4, 5, 6}));
    EXPECT_TRUE(log.Lines().empty()) << FirstLine(log);
}

// ---------------------------------------------------------------------------------------------
// The default store

TEST_F(PrefsTest, DefaultStoreIsWrittenOnlyWhenChangedOrForced) {
    const fs::path file = DataDir() / "prefs-defaults.txt";
    // The static calls work on one shared store that is opened when needed. Asking for a key must
    // not create its file, as the check two steps on shows.
    EXPECT_FALSE(Prefs::HasKey("music_volume"));
    EXPECT_TRUE(Prefs::Save(false));
    EXPECT_FALSE(fs::exists(file));

    EXPECT_TRUE(Prefs::Save(true));  // forced: written although nothing changed
    EXPECT_TRUE(fs::exists(file));
    // Taken after the forced write, so that the unforced save of a clean store can be shown to
    // leave that very file in place.
    const FileStamp forced = Stamp(file);
    EXPECT_TRUE(Prefs::Save(false));
    EXPECT_EQ(Stamp(file), forced);

    Prefs::Set("music_volume", 0.3f);
    Prefs::Set("is_rated", true);
    EXPECT_TRUE(Prefs::defaultPrefs().dirty());
    EXPECT_TRUE(Prefs::Save(false));
    EXPECT_FALSE(Prefs::defaultPrefs().dirty());

    // Drops the store from memory, so the reads below have to open the file again. Without this
    // they would pass even if nothing had been saved.
    Prefs::ForgetDefault();
    EXPECT_EQ(Prefs::Get<float>("music_volume", 1.0f), 0.3f);
    EXPECT_EQ(Prefs::Get<bool>("is_rated", false), true);
    // The value was set as a float, so asking for a double yields the default, by the same strict
    // rule as in a store opened by id.
    EXPECT_EQ(Prefs::Get<double>("music_volume", 1.0), 1.0);
    Prefs::DeleteKey("is_rated");
    EXPECT_FALSE(Prefs::HasKey("is_rated"));
    Prefs::DeleteAll();
    EXPECT_TRUE(Prefs::defaultPrefs().GetData()->Empty());
    EXPECT_TRUE(Prefs::Get("music_volume").IsNull());
}

// ---------------------------------------------------------------------------------------------
// Whole files: Read, Write, Remove, Load<T>

TEST_F(PrefsTest, StaticFileOperationsWorkOnTheStoresFile) {
    // Four bytes that are no encoded table, which shows that Read and Write move raw content
    // without decoding or checking it.
    const std::vector<uint8_t> bytes = {1, 2, 3, 4};
    EXPECT_FALSE(Prefs::Read("blob").has_value());
    ASSERT_TRUE(Prefs::Write("blob", bytes));
    EXPECT_EQ(Prefs::Read("blob"), bytes);
    EXPECT_EQ(Stamp(DataDir() / "prefs-blob.txt").mode, 0600u);
    EXPECT_TRUE(Prefs::Remove("blob"));
    // The result tells whether a file was removed, so a second call reports false.
    EXPECT_FALSE(Prefs::Remove("blob"));
    EXPECT_FALSE(Prefs::Read("blob").has_value());

    auto list = std::make_shared<ArrayList>(ArrayList{1, "two"});
    ASSERT_TRUE(Prefs::Save("list", Value(list)));
    // With a type argument, Load decodes the whole file as one value of that type and involves no
    // store.
    ASSERT_TRUE(Prefs::Load<ListPtr>("list"));
    EXPECT_EQ(*Prefs::Load<ListPtr>("list"), *list);
    engine::LogCapture log;
    // A file that holds another kind gives null and a log line with the id. A file that does not
    // exist gives null as well, so the result alone does not tell the two apart.
    EXPECT_EQ(Prefs::Load<TablePtr>("list"), nullptr);
    EXPECT_TRUE(log.Contains("list"));
    EXPECT_EQ(Prefs::Load<TablePtr>("never-written"), nullptr);
}

TEST_F(PrefsTest, EmptyIdNeverReadsOrWrites) {
    engine::LogCapture log;
    // An empty id maps to the name prefs.txt, so this is the very file that would be read if the
    // empty id were not refused.
    PutFile(DataDir() / "prefs.txt", BinMsg::Encode(Value(std::make_shared<Hashtable>(Hashtable{{"a", 1}}))).value);
    const auto store = Prefs::Load("");
    EXPECT_TRUE(store->GetData()->Empty());
    store->Set("a", 2);
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(Prefs::Write("", std::vector<uint8_t>{1}));
    EXPECT_FALSE(Prefs::Read("").has_value());
    EXPECT_FALSE(Prefs::Remove(""));
    // The file placed at the start is still there after Remove, and the refused writes added
    // nothing beside it.
    EXPECT_EQ(Listing(DataDir()), std::vector<std::string>{"prefs.txt"});
}

// ---------------------------------------------------------------------------------------------
// Damaged files open empty but are kept

// Every file that does not read back as a table opens as an empty, clean store. A file too short
// to hold a document, or one holding something else, is left where it is without a word; one that
// cannot be decoded is reported and kept aside, so the next save cannot destroy it.
TEST_F(PrefsTest, UnreadableFilesOpenEmptyAndOnlyDamagedOnesAreKeptAside) {
    std::vector<uint8_t> truncated = BinMsg::Encode(Value(std::make_shared<Hashtable>(
        Hashtable{{"userKey", "k-1"}, {"Session", 12}, {"Language", "English"}}))).value;
    // Cuts the document off before its end, so decoding starts well and then runs out of bytes.
    truncated.resize(truncated.size() - 3);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool damaged;
    } cases[] = {
        {"three bytes", {0xC1, 0x21, 0x61}, false},
        {"six bytes", {0, 0, 0, 0, 0, 0}, false},
        {"a list", BinMsg::Encode(Value(std::make_shared<ArrayList>(ArrayList{1, 2}))).value, false},
        {"null", BinMsg::Encode(Value()).value, false},
        {"a string", BinMsg::Encode(Value("x")).value, false},
        {"truncated table", truncated, true},
        {"garbage", {0, 0, 0, 0, 0, 0, 0x19, 0xFF, 0xFE, 0xFD}, true},
        {"null table key", {0, 0, 0, 0, 0, 0, 0xC1, 0x00, 0x07, 0x05}, true},
    };
    for (const auto& c : cases) {
        const fs::path file = DataDir() / "prefs-user-prefs.txt";
        const fs::path aside = DataDir() / "prefs-user-prefs.txt.bad";
        // A leftover from the previous round would push the next kept file to a numbered name, and
        // the comparison with the .bad file would then look at old bytes.
        fs::remove(aside);
        PutFile(file, c.bytes);
        engine::LogCapture log;
        const auto store = Prefs::Load("user-prefs");
        EXPECT_TRUE(store->GetData()->Empty()) << c.name;
        EXPECT_FALSE(store->dirty()) << c.name;
        // The size describes the file that was found, even when its content was rejected, so it is
        // not the 256 of a missing file.
        EXPECT_EQ(store->initialSize(), static_cast<int32_t>(c.bytes.size())) << c.name;
        if (!c.damaged) {
            EXPECT_TRUE(log.Lines().empty()) << c.name << ": " << FirstLine(log);
            EXPECT_EQ(Listing(DataDir()), std::vector<std::string>{"prefs-user-prefs.txt"}) << c.name;
            EXPECT_EQ(FileBytes(file), c.bytes) << c.name;
            // Undamaged cases end here: the file keeps its name, and there is no kept copy for the
            // steps below to look at.
            continue;
        }
        EXPECT_TRUE(log.Contains("user-prefs")) << c.name;
        // Loading alone moves the file away. It does not wait for a save, so the name is already
        // free when the new store is written.
        EXPECT_FALSE(fs::exists(file)) << c.name;
        EXPECT_EQ(FileBytes(aside), c.bytes) << c.name;

        // The next save writes a fresh store and leaves the kept bytes alone.
        store->Set("Session", 1);
        ASSERT_TRUE(store->Save()) << c.name;
        EXPECT_EQ(FileBytes(aside), c.bytes) << c.name;
        EXPECT_EQ(Prefs::Load("user-prefs")->Get<int32_t>("Session"), 1) << c.name;
    }
}

// Kept files get the first free name, .bad and then .bad.1, so a later fault cannot push out the
// bytes saved earlier.
TEST_F(PrefsTest, ASecondDamagedFileDoesNotReplaceTheFirstKeptOne) {
    const fs::path file = DataDir() / "prefs-assets.txt";
    const std::vector<uint8_t> first{0, 0, 0, 0, 0, 0, 0xC2, 0x21};
    const std::vector<uint8_t> second{0, 0, 0, 0, 0, 0, 0xC3, 0x21};
    PutFile(file, first);
    engine::LogCapture log;
    // Called for its side effect on the file; the returned store is not needed.
    Prefs::Load("assets");
    PutFile(file, second);
    Prefs::Load("assets");
    EXPECT_EQ(FileBytes(DataDir() / "prefs-assets.txt.bad"), first);
    EXPECT_EQ(FileBytes(DataDir() / "prefs-assets.txt.bad.1"), second);
}

TEST_F(PrefsTest, EmptyFileOpensEmptyWithNothingToKeep) {
    PutFile(DataDir() / "prefs-assets.txt", {});
    const auto store = Prefs::Load("assets");
    EXPECT_TRUE(store->GetData()->Empty());
    // An existing file of zero bytes reports 0, which sets it apart from a missing one with its
    // 256.
    EXPECT_EQ(store->initialSize(), 0);
    EXPECT_EQ(Listing(DataDir()), std::vector<std::string>{"prefs-assets.txt"});
}

// ---------------------------------------------------------------------------------------------
// A crash in the middle of a save

TEST_F(PrefsTest, KillBetweenWriteAndRenameLeavesTheOldStore) {
    Seed("user-prefs-sync", {{"event-1", "queued"}, {"event-2", "queued"}});
    const std::vector<uint8_t> before = FileBytes(DataDir() / "prefs-user-prefs-sync.txt");

    const int status = pbtest::RunInChild([] {
        const auto store = Prefs::Load("user-prefs-sync");
        // The new content shares no key with the old and is far larger, so a partly replaced file
        // could not pass for the old one.
        store->DeleteAll();
        for (int i = 0; i < 1000; ++i) {
            store->Set("new-event-" + std::to_string(i), i);
        }
        DieOnNextRename();  // the new bytes are written and synced; the process dies before rename
        store->Save();  // does not return when the kill works
    });
    // The macros below make sense for a real wait status only, so the failure value is ruled out
    // first.
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was expected to die inside Save";
    // Death by exactly this signal shows that the hook was reached, and not that the child crashed
    // for another reason.
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    EXPECT_EQ(FileBytes(DataDir() / "prefs-user-prefs-sync.txt"), before);
    const auto store = Prefs::Load("user-prefs-sync");
    EXPECT_EQ(store->GetData()->Count(), 2u);
    EXPECT_EQ(store->Get<std::string>("event-1"), "queued");
    // The old file was still whole when it was opened, so loading had no cause to set it aside.
    EXPECT_FALSE(fs::exists(DataDir() / "prefs-user-prefs-sync.txt.bad"));
}

// ---------------------------------------------------------------------------------------------
// Store ids from outside

TEST_F(PrefsTest, HostileIdsStayInsideTheFolder) {
    // Each id would upset a plain path join or a naive escape. The one with a NUL inside is built
    // with its length of 8, because a string made from the bare literal would stop after "nul".
    const std::string ids[] = {
        "../escape",
        "../../../../../../tmp/escape",
        "/etc/passwd",
        "app-../../x",
        "a/b",
        "..",
        ".",
        "back\\slash",
        std::string("nul\0byte", 8),
        "sp ace",
        "caf\u00e9",
        "100%",
        "a%2Fb",  // must not meet the file of "a/b"
        "app-" + std::string(200, 'x'),
    };
    std::vector<std::string> names;
    for (const std::string& id : ids) {
        const std::string path = Prefs::GetPath(id);
        // The parent has to equal the data folder exactly, so neither a climb out of it nor a
        // subfolder inside it passes.
        EXPECT_EQ(fs::path(path).parent_path(), DataDir()) << id;
        const std::string name = fs::path(path).filename().string();
        EXPECT_EQ(name.find('/'), std::string::npos) << id;
        EXPECT_EQ(name.rfind("prefs-", 0), 0u) << id;
        names.push_back(name);

        const auto store = Prefs::Load(id);
        // The store holds its own id as a value, so a file that belongs to another id would show
        // itself on reading.
        store->Set("id", id);
        ASSERT_TRUE(store->Save()) << id;
        EXPECT_EQ(Prefs::Load(id)->Get<std::string>("id"), id) << id;
    }
    // One file per id, all of them directly in the data folder, nothing anywhere else.
    std::sort(names.begin(), names.end());
    // Once the names are sorted, equal ones stand side by side, so finding no adjacent pair means
    // that no two ids share a file.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    // The listing is sorted as well, so equality also rules out extra files such as leftovers of a
    // write or damaged ones set aside.
    EXPECT_EQ(Listing(DataDir()), names);
    EXPECT_EQ(Listing(Root()), (std::vector<std::string>{"cache", "data"}));
}

TEST_F(PrefsTest, LongIdsAreSavedUnderAFixedLengthName) {
    std::string cyrillic;
    for (int i = 0; i < 41; ++i) {
        cyrillic += "\u0436";  // two bytes, six once escaped
    }
    // The first two ids lie one character apart: with "prefs-", "app-" and ".txt" their plain
    // names would be 243 and 244 characters long. The 41 Cyrillic letters take 246 characters once
    // escaped, so it is the escaped length that counts here, not that of the id.
    const std::string ids[] = {
        "app-" + std::string(229, 'a'),
        "app-" + std::string(230, 'a'),
        "app-" + std::string(1000, 'b'),
        "app-" + cyrillic,
        "app-" + cyrillic + "x",  // differs only past the part the name keeps
        "app-" + std::string(60, 'c') + "\u0436\u0436" + std::string(300, 'c'),
    };
    std::vector<std::string> names;
    for (const std::string& id : ids) {
        const std::string name = Prefs::FileName(id);
        EXPECT_LE(name.size(), Prefs::MaxPlainFileName) << id;
        EXPECT_EQ(name.rfind("prefs-app-", 0), 0u) << id;
        names.push_back(name);

        engine::LogCapture log;
        const auto store = Prefs::Load(id);
        store->Set("id", id);
        ASSERT_TRUE(store->Save()) << id << ": " << FirstLine(log);
        EXPECT_EQ(Prefs::Load(id)->Get<std::string>("id"), id) << id;
        // Shortening a name is normal operation, so it must not leave a message in the log.
        EXPECT_TRUE(log.Lines().empty()) << id << ": " << FirstLine(log);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(Listing(DataDir()), names);

    // The longest plain name is still plain, so files saved under it before are still found;
    // the hashed form keeps the start of the id, whole escapes only.
    const std::string longestPlain = "app-" + std::string(Prefs::MaxPlainFileName - 14, 'a');
    // The 14 covers "prefs-", "app-" and ".txt", that is 6 + 4 + 4, so this name has exactly
    // MaxPlainFileName characters. The limit is therefore inclusive.
    EXPECT_EQ(Prefs::FileName(longestPlain), "prefs-" + longestPlain + ".txt");
    const std::string hashed = Prefs::FileName("app-" + std::string(58, 'c') + "\u0436" + std::string(300, 'c'));
    // "app-" and the 58 letters make 62 characters. The escape that follows needs six more and is
    // dropped as a whole, not cut in the middle, so the tilde comes right after the last c.
    EXPECT_EQ(hashed.substr(0, 6 + 62 + 1), "prefs-app-" + std::string(58, 'c') + "~") << hashed;
    // The 32 characters after the tilde tell apart long ids with the same start. With ".txt" the
    // name comes to 105 characters, however long the id is.
    EXPECT_EQ(hashed.size(), 6 + 62 + 1 + 32 + 4u) << hashed;
}

TEST_F(PrefsTest, AFolderPathTooLongIsReportedAsTooLong) {
    std::string deep = DataDir().string();
    // Grows the path by 201 characters a round until it passes the 4096 that Linux usually allows.
    // Each folder name stays at 200, within the usual limit of 255 for one name, so the whole path
    // is what is too long.
    while (deep.size() < 4200) {
        deep += "/" + std::string(200, 'd');
    }
    engine::Paths::SetPersistentDataPath(deep);
    engine::LogCapture log;
    const auto store = Prefs::Load("user-prefs");
    EXPECT_TRUE(store->GetData()->Empty());
    EXPECT_TRUE(log.Contains("longer than the system allows")) << FirstLine(log);
    // The message has to name the real cause. A complaint about a place outside the folder would
    // send the reader looking for a bad id.
    EXPECT_FALSE(log.Contains("outside"));
}

// For 256 the estimate is 32 higher. Adding the same 32 to INT32_MAX - 31 would give 2147483648,
// one more than a 32-bit integer holds, so that value marks the edge where the cap has to take
// over.
TEST_F(PrefsTest, TheWriteEstimateOfAHugeFileDoesNotOverflow) {
    EXPECT_EQ(Prefs::Data::WriteEstimate(256), 288);
    EXPECT_EQ(Prefs::Data::WriteEstimate(INT32_MAX), Prefs::Data::MaxWriteEstimate);
    EXPECT_EQ(Prefs::Data::WriteEstimate(INT32_MAX - 31), Prefs::Data::MaxWriteEstimate);
}

// These names are a contract with files already on disk: if one changed, its store would open
// empty. Letters, digits, hyphen, underscore and dot stay as they are, while a slash becomes %2F
// and the percent sign itself %25, which keeps "a/b" and "a%2Fb" apart. An empty id loses the
// hyphen too.
TEST_F(PrefsTest, PlainIdsKeepTheirFileNames) {
    const struct {
        const char* id;
        const char* name;
    } cases[] = {
        {"user-prefs", "prefs-user-prefs.txt"},
        {"defaults", "prefs-defaults.txt"},
        {"app-3f2a9c1e-5b7d-4e8f-9a0b-1c2d3e4f5a6b", "prefs-app-3f2a9c1e-5b7d-4e8f-9a0b-1c2d3e4f5a6b.txt"},
        {"book_player.v2", "prefs-book_player.v2.txt"},
        {"a/b", "prefs-a%2Fb.txt"},
        {"100%", "prefs-100%25.txt"},
        {"", "prefs.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Prefs::FileName(c.id), c.name) << c.id;
    }
}

}  // namespace
