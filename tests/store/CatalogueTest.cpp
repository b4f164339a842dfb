/*
 * Checks how catalogue bytes become languages, books, collections and categories, and how the
 * state of each book is stored and reported. Typed JSON is encoded by BookPack through a temporary
 * file, and Data::Parse builds the objects from the resulting bytes. Books then read and write the
 * shared user->bookPrefs, while their events are queued in user->prefsToSync. Tests therefore call
 * Start() before they build anything, and those that compare queued events empty the queue first.
 * OnDisk and Restart separate what has been saved from what is only in memory.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "foundation/data/BOR.h"
#include "store/MetricEvents.h"
#include "store/structure/Level.h"
#include "store/structure/Data.h"
#include "tests/store/StoreTestSupport.h"
#include "tools/bookpack/BookPack.h"

using namespace StoreTest;
using namespace BookStore::Structure;
using testing::ElementsAre;

namespace {

// A catalogue as the content server publishes it, in the typed JSON form bookpack encodes.
const char* kCatalogue = R"({
  "locales": {
    "ru": {
      "books": [
        {"key": "forest", "title": "Лес", "description": "d", "author": "A", "keywords": "k",
         "screens_count": 3, "version": 4, "images_version": {"$f64": 2.9}, "type": "3d_book", "extra": 1},
        {"key": "sea", "type": "interactive_cartoon", "version": 1},
        {"key": "sky", "type": "all"},
        {"key": "../etc", "title": "escapes its folder"},
        {"key": "a/b"},
        {"key": ""},
        {"title": "no key"},
        {"key": 12},
        {"key": "forest", "title": "a repeat"},
        "not a table",
        {"key": "song", "type": "audiobook"}
      ],
      "collections": [
        {"key": "best", "title": "Best", "visible": true, "images_version": 3, "book_type": "all",
         "books": ["forest", "missing", "sea", "forest"]},
        {"key": "empty", "title": "No books"}
      ],
      "categories": [
        {"title": "Cartoons", "book_type": "interactive_cartoon", "books": ["sea", "x", "song"]},
        {"title": "Nothing", "books": []}
      ],
      "faq": [{"question": "Q?", "answer": "A."}]
    },
    "en": {"books": [{"key": "forest", "version": 5}]},
    "de": {}
  }
})";

// Adds the path from JSON text to a parsed catalogue. Start() is left to each test, because some
// choose a language or a screen size around it.
class CatalogueTest : public StoreFixture {
protected:
    // The catalogue bytes bookpack makes from typed JSON.
    std::vector<uint8_t> Pack(const std::string& json) {
        const std::string in = temp / "catalogue.json", out = temp / "data.bor";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before Encode opens it.
        std::ofstream(in) << json;
        std::ostringstream err;
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one. After a failure the missing output becomes an empty vector, which
        // Data::Parse refuses.
        EXPECT_EQ(BookPack::Encode(in, out, false, err), 0) << err.str();
        return engine::Files::ReadAll(out).value_or(std::vector<uint8_t>{});
    }
    std::unique_ptr<Data> ParseCatalogue(const std::string& json = kCatalogue) { return Data::Parse(Pack(json)); }
};

TEST_F(CatalogueTest, ARealCatalogueParsesEveryLocaleInFileOrder) {
    Start().SetLanguage("Russian");
    engine::LogCapture log;  // the skipped books are another test's subject
    // Of the eleven book entries four survive. The bad or missing keys, the repeat and the string
    // entry fall out, and the first "forest" wins, as its title below shows.
    auto data = ParseCatalogue();
    ASSERT_TRUE(data);
    ASSERT_EQ(data->languages.size(), 3u);
    EXPECT_EQ(data->languages[0].first, "ru");
    EXPECT_EQ(data->languages[2].first, "de");
    EXPECT_EQ(data->CurrentLanguageData(), nullptr) << "no locale is selected before the controller picks one";
    // Parsing selects no locale. CurrentLanguageData() stays null until a suffix is set, so a
    // caller has to pick one first.
    data->SetLanguageSuffix("ru");
    Language* ru = data->CurrentLanguageData();
    ASSERT_TRUE(ru);

    ASSERT_TRUE(ru->books);
    std::vector<std::string> keys;
    for (const auto& b : *ru->books) keys.push_back(b->key);
    EXPECT_THAT(keys, ElementsAre("forest", "sea", "sky", "song"));
    const Book& forest = *(*ru->books)[0];
    EXPECT_EQ(forest.title, "Лес");
    EXPECT_EQ(forest.author, "A");
    EXPECT_EQ(forest.screensCount, 3);
    EXPECT_EQ(forest.version, 4);
    EXPECT_EQ(forest.imagesVersion, 2) << "a double is truncated";
    EXPECT_EQ(forest.language, ru);
    // The cache and the list share one object per book, so a change made through either is seen
    // through both.
    EXPECT_EQ(ru->booksCache.at("sea").get(), (*ru->books)[1].get());

    ASSERT_TRUE(ru->collections);
    ASSERT_EQ(ru->collections->size(), 2u);
    const Collection& best = (*ru->collections)[0];
    EXPECT_TRUE(best.visible);
    EXPECT_EQ(best.coverVersion, 3);
    EXPECT_EQ(best.type, Book::Type::AllBooks);
    ASSERT_TRUE(best.books);
    // ["forest", "missing", "sea", "forest"] resolves to three books, which moves "sea" from
    // position 2 to position 1. Positions in the resolved list are therefore not those of the
    // file.
    ASSERT_EQ(best.books->size(), 3u) << "the missing key is dropped, the repeat kept";
    EXPECT_EQ((*best.books)[1]->key, "sea");
    EXPECT_FALSE((*ru->collections)[1].books) << "a collection without \"books\" has none";

    ASSERT_TRUE(ru->categories);
    const Category& cartoons = (*ru->categories)[0];
    ASSERT_TRUE(cartoons.books);
    // "x" names no book and is dropped. "song" stays although it is an audiobook in a category of
    // interactive cartoons, because the list is resolved by key and not filtered by type.
    ASSERT_EQ(cartoons.books->size(), 2u);
    EXPECT_EQ((*cartoons.books)[0]->key, "sea");
    EXPECT_EQ((*cartoons.books)[1]->key, "song");
    EXPECT_FALSE((*ru->categories)[1].books) << "an empty list resolves to none";

    ASSERT_TRUE(ru->helps);
    // The "faq" entries arrive as helps: the question becomes the title and the answer the
    // description.
    EXPECT_EQ((*ru->helps)[0].title, "Q?");
    EXPECT_EQ((*ru->helps)[0].description, "A.");

    // LanguageFor reaches a locale without selecting it. An empty table is a valid locale, and its
    // lists are absent rather than empty.
    Language* de = data->LanguageFor("de");
    EXPECT_FALSE(de->books);
    EXPECT_FALSE(de->collections);
    EXPECT_TRUE(de->booksCache.empty());
}

TEST_F(CatalogueTest, BooksWithKeysThatCannotNameFilesAreSkippedWithALine) {
    Start();
    engine::LogCapture log;
    auto data = ParseCatalogue();
    ASSERT_TRUE(data);
    for (const char* bad : {"\"../etc\"", "\"a/b\"", "\"\""}) EXPECT_TRUE(log.Contains(std::string("has the key ") + bad)) << bad;
    EXPECT_TRUE(log.Contains("repeats the key \"forest\""));
    // The number in the log is the entry's position in the file, counted from 0 with the skipped
    // entries included.
    EXPECT_TRUE(log.Contains("book entry 9 is not a table"));

    // The length given with "a\0b" keeps the zero byte inside the string. Without it the literal
    // would end at "a", which is a valid key, and the case would test nothing. One dot inside a
    // name is fine, but two in a row are refused anywhere.
    const std::vector<std::pair<std::string, bool>> keys = {
        {"forest", true}, {"book_2.v-1", true}, {"", false}, {"..", false}, {"a..b", false}, {"a/b", false},
        {"a\\b", false}, {std::string("a\0b", 3), false}, {"with space", false}, {"лес", false},
    };
    for (const auto& [key, ok] : keys) EXPECT_EQ(Book::IsValidKey(key), ok) << key;
}

TEST_F(CatalogueTest, OneBadLocaleEntryMeansNoCatalogue) {
    Start();
    engine::LogCapture log;
    EXPECT_FALSE(ParseCatalogue(R"({"locales": {"ru": {"books": [{"key": "a"}]}, "en": ["a list"]}})"));
    EXPECT_TRUE(log.Contains("locale \"en\" is not a table"));
    // The "$table" form can carry a key that is not a string, here 7, which a plain JSON object
    // cannot express. The good "ru" entry beside it does not save the catalogue.
    EXPECT_FALSE(ParseCatalogue(R"({"locales": {"$table": [["ru", {}], [7, {}]]}})"));
    EXPECT_FALSE(ParseCatalogue(R"({"locales": {"ru": null}})"));
    auto onlyBad = ParseCatalogue(R"({"locales": {"ru": {"books": [{"key": "a/b"}]}}})");
    ASSERT_TRUE(onlyBad) << "a bad book costs only that book";
    EXPECT_FALSE(onlyBad->languages[0].second->books) << "no good book: no book list, as for an empty one";
    EXPECT_FALSE(ParseCatalogue(R"({"locales": []})"));
    EXPECT_FALSE(ParseCatalogue(R"({"books": []})"));
    EXPECT_FALSE(ParseCatalogue(R"(["not a table"])"));
    EXPECT_FALSE(Data::Parse(std::vector<uint8_t>{}));
    std::vector<uint8_t> cut = Pack(kCatalogue);
    // Half of a valid file must be refused as a whole, not read as far as it goes.
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(Data::Parse(cut));
    EXPECT_TRUE(log.Contains("not a readable BOR file"));
    // The first catalogue in this test had a good book "a" ahead of the bad locale, and building a
    // locale stores a mark for its books. An empty store shows that the refusal came before any
    // such write.
    EXPECT_TRUE(user->bookPrefs->GetData()->Empty()) << "a refused catalogue writes no book marks";
}

TEST_F(CatalogueTest, TypeWordsGiveTheirKindsAndAllOnlyForGroups) {
    struct Case {
        Value word;
        Book::Type book, group;
    };
    const std::vector<Case> cases = {
        {"3d_book", Book::Type::Book3D, Book::Type::Book3D},
        {"2d_book", Book::Type::Book2D, Book::Type::Book2D},
        {"interactive_cartoon", Book::Type::InteractiveCartoon, Book::Type::InteractiveCartoon},
        {"audiobook", Book::Type::AudioBook, Book::Type::AudioBook},
        {"all", Book::Type::Undefined, Book::Type::AllBooks},
        {"3D_BOOK", Book::Type::Undefined, Book::Type::Undefined},
        {3, Book::Type::Undefined, Book::Type::Undefined},
    };
    // The second argument tells whether the word belongs to a group. "all" is AllBooks for a
    // collection or category but Undefined for a single book. Words match by exact case, and a
    // number is not taken as an index into the kinds.
    for (const Case& c : cases) {
        EXPECT_EQ(Book::TypeOfWord(&c.word, false), c.book) << c.word.ToText();
        EXPECT_EQ(Book::TypeOfWord(&c.word, true), c.group) << c.word.ToText();
    }
    EXPECT_EQ(Book::TypeOfWord(nullptr, true), Book::Type::Undefined);
    // The numeric values are part of what is checked, so reordering the enum or inserting a kind
    // before these two fails here.
    EXPECT_EQ(static_cast<int>(Book::Type::InteractiveCartoon), 2);
    EXPECT_EQ(static_cast<int>(Book::Type::Undefined), 5);
}

TEST_F(CatalogueTest, ScreenAndCoverPathsCarryTheLanguageAndTheRetinaSuffixAbove1536) {
    struct Case {
        int width, height;
        const char* suffix;
    };
    for (const Case c : {Case{2048, 1536, "@2x"}, Case{1537, 700, "@2x"}, Case{1536, 1536, ""}, Case{1440, 900, ""}, Case{1024, 768, ""}}) {
        SCOPED_TRACE(c.width);
        engine::Screen::SetSize(c.width, c.height);
        // The suffix is kept after its first use, so each case sets the size first and then
        // forgets the old value. Otherwise the "@2x" of the first case would also answer for 1536
        // x 1536.
        Data::ForgetRetinaSuffix();
        engine::Engine::Instance().Reset();
        Start().SetLanguage("English");
        Book book(*TableOf({{"key", "fox"}, {"screens_count", 3}}).AsTable());
        const std::string r = c.suffix;
        ASSERT_EQ(book.screens().size(), 3u);
        // Screens are numbered from 0, so a count of 3 gives fox-0 to fox-2.
        EXPECT_EQ(book.screens()[2], "/screens/English/fox-2" + r + ".jpg");
        EXPECT_EQ(book.screensLite()[0], "/screens/English/thumb-fox-0" + r + ".jpg");
        EXPECT_EQ(book.screensLite().size(), 3u);
        EXPECT_EQ(book.CoverPath(), "/covers/English/fox" + r + ".jpg");
        Book none(*TableOf({{"key", "fox"}}).AsTable());
        EXPECT_TRUE(none.screens().empty());
        // The two kinds of path differ here: screen paths are fixed when the book is built, while
        // cover paths are worked out from the user's language at each call.
        user->SetLanguage("German");
        EXPECT_EQ(book.screens()[0], "/screens/English/fox-0" + r + ".jpg") << "screens keep the language the book was built with";
        EXPECT_EQ(book.CoverPath(), "/covers/German/fox" + r + ".jpg") << "covers follow the language now";
        Collection shelf(*TableOf({{"key", "best"}}).AsTable());
        EXPECT_EQ(shelf.CoverPath(), "/covers/German/collection-best" + r + ".jpg");
    }
    engine::Screen::SetSize(2048, 1536);
    // The last case left an empty suffix in place. A 2048 x 1536 screen would give "@2x" if the
    // suffix were worked out again.
    EXPECT_EQ(Data::RetinaSuffix(), "") << "the suffix is decided once per run";
}

TEST_F(CatalogueTest, OnTheFirstRunNoBookIsNewAndFromTheSecondAnAddedOneIs) {
    Start();
    auto first = ParseCatalogue(R"({"locales": {"ru": {"books": [{"key": "old"}]}}})");
    EXPECT_FALSE((*first->languages[0].second->books)[0]->IsNew());
    EXPECT_EQ(OnDisk("user-book-prefs")->Get("book-is-new-old"), Value(false)) << "building the locale saves";
    Restart();
    // "old" has a stored mark from the first run and "added" has none, which is what tells them
    // apart after the restart.
    auto second = ParseCatalogue(R"({"locales": {"ru": {"books": [{"key": "old"}, {"key": "added"}]}}})");
    const auto& books = *second->languages[0].second->books;
    EXPECT_FALSE(books[0]->IsNew());
    EXPECT_TRUE(books[1]->IsNew());
    books[1]->SetIsNew(false);
    EXPECT_FALSE(books[1]->IsNew());
}

// Per-book keys: what a book reads before anything is stored, and the key its setter writes.
TEST_F(CatalogueTest, EveryPerBookKeyReadsItsDefaultAndTheSetterWritesItsKey) {
    Start();
    Book book(*TableOf({{"key", "K"}, {"version", 6}}).AsTable());
    EXPECT_EQ(book.DownloadProgress(), 0.0f);
    EXPECT_FALSE(book.IsLowQuality());
    EXPECT_EQ(book.Rate(), 0.0f);
    EXPECT_EQ(book.UserRate(), -1.0f);
    EXPECT_FALSE(book.IsReadBook());
    EXPECT_EQ(book.ReadTime(), 0);
    EXPECT_FALSE(book.IsLiked());
    EXPECT_EQ(book.LikedTime(), 0);
    EXPECT_EQ(book.DownloadedVersion(), 6) << "never downloaded: the catalogue version";
    EXPECT_FALSE(book.IsUpdated());
    EXPECT_EQ(book.DownloadedTime(), 0);
    // This book was built on its own, not as part of a locale, so no mark has been stored for it
    // and it reads as new even on a first run.
    EXPECT_TRUE(book.IsNew());
    EXPECT_EQ(book.ReadsCount(), 0);

    std::vector<float> progress;
    book.OnBookDownloadProgress.Add([&](float p) { progress.push_back(p); });
    int likes = 0;
    book.onLikeChange.Add([&] { ++likes; });
    std::vector<std::pair<std::string, bool>> favourites;
    Book::sendFavorite = [&](const std::string& k, bool f) { favourites.emplace_back(k, f); };
    // Drops whatever Start() queued, so the names compared below come from the setters alone.
    user->prefsToSync->DeleteAll();

    book.SetDownloadProgress(0.5f);
    book.SetIsLowQuality(true);
    book.SetUserRate(4.0f);
    book.SetUserRate(4.0f);  // unchanged: no second event
    book.SetIsReadBook(false);  // marks read all the same
    book.SetIsLiked(true);
    book.SetIsLiked(true);  // unchanged: no server call
    book.SetDownloadedVersion(5);
    book.SetReadsCount(2);
    // The hook is static and captures the local list by reference, so it must be cleared before
    // this test returns or a later book would call into a dead object.
    Book::sendFavorite = nullptr;

    const Prefs::Data& s = *user->bookPrefs;
    const int32_t t = int32_t(now);
    const std::vector<std::pair<const char*, Value>> stored = {
        {"book-download-progress-K", 0.5f}, {"is-lowres-K", true},       {"book-user-rate-K", 4.0f},
        {"book-user-rate-time-K", t},       {"is-read-K", true},         {"read-time-K", t},
        {"is-liked-K", true},               {"liked-time-K", t},         {"book-version-K", 5},
        {"book-download-time-K", t},        {"book-reads-count-K", 2},
    };
    for (const auto& [key, value] : stored) EXPECT_EQ(s.Get(key), value) << key;
    // Version 5 is downloaded while the catalogue offers 6, so an update is due.
    EXPECT_TRUE(book.IsUpdated());
    EXPECT_THAT(progress, ElementsAre(0.5f));
    EXPECT_EQ(likes, 1);
    EXPECT_THAT(favourites, ElementsAre(std::pair<std::string, bool>{"K", true}));
    // Each of the two setters was called twice with the same value but queued one event. The other
    // setters store their values without queueing anything.
    EXPECT_THAT(QueuedNames(), ElementsAre("book/rate", "book/favorite"));
    EXPECT_EQ(Queued("book/rate")[0]->Get("params")->AsTable()->Get("rate")->AsFloat(), 4.0f);
    EXPECT_EQ(Queued("book/favorite")[0]->Get("book")->AsString(), "book-test") << "events carry the store's book id";
    EXPECT_FALSE(OnDisk("user-book-prefs")->HasKey("is-liked-K")) << "book state waits for the next save";
}

TEST_F(CatalogueTest, ReadPagesAreCountedOnceAndSurviveARestart) {
    Start();
    Book book(*TableOf({{"key", "K"}}).AsTable());
    // The call both marks the page as read and returns how many different pages are marked: page 3
    // gives 1, page 5 gives 2, and page 3 again still gives 2.
    EXPECT_EQ(book.GetReadPagesCount(3), 1);
    EXPECT_EQ(book.GetReadPagesCount(5), 2);
    EXPECT_EQ(book.GetReadPagesCount(3), 2);
    Restart();
    Book again(*TableOf({{"key", "K"}}).AsTable());
    // Page 5 is already among the saved pages, so the count stays 2. Had the pages been lost, it
    // would be 1.
    EXPECT_EQ(again.GetReadPagesCount(5), 2);
}

TEST_F(CatalogueTest, ServerBookStateIsMergedWithoutEventsOrTimes) {
    Start();
    user->prefsToSync->DeleteAll();
    const Value list = ListOf({
        TableOf({{"key", "K"}, {"user_rate", 4}, {"rate", 3}, {"favorite", true}}),
        TableOf({{"key", "D"}, {"rate", 2.5}, {"user_rate", 3.7}, {"favorite", "yes"}}),
        TableOf({{"rate", 5}}),
        TableOf({{"key", ""}, {"rate", 5}}),
        "not a table",
    });
    // The fields are read by different rules: "rate" keeps its fraction (2.5), "user_rate" is cut
    // to a whole number (3.7 becomes 3), and a "favorite" that is not a boolean counts as false.
    Data::UpdateBooksData(list.AsList().get());
    const Prefs::Data& s = *user->bookPrefs;
    EXPECT_EQ(s.Get("book-user-rate-K"), Value(4.0f));
    EXPECT_EQ(s.Get("book-rate-K"), Value(3.0f));
    EXPECT_EQ(s.Get("is-liked-K"), Value(true));
    EXPECT_EQ(s.Get("book-rate-D"), Value(2.5f));
    EXPECT_EQ(s.Get("book-user-rate-D"), Value(3.0f)) << "read as an integer";
    EXPECT_EQ(s.Get("is-liked-D"), Value(false));
    // Three values for each of K and D make six. This also shows that no time stamps were written
    // and that the entries without a usable key left nothing behind.
    EXPECT_EQ(s.GetData()->Count(), 6u);
    EXPECT_TRUE(QueuedNames().empty());
    // A null list must be accepted, so a caller need not check whether the server sent one.
    Data::UpdateBooksData(nullptr);
}

TEST_F(CatalogueTest, ALevelKeepsItsCompletionInItsOwnStore) {
    Start();
    BookStore::Structure::Level level(*TableOf({{"id", "L1"}, {"title", "One"}, {"books_count", 4}}).AsTable());
    EXPECT_EQ(level.booksCount, 4);
    EXPECT_FALSE(level.IsCompleted());
    level.SetIsCompleted(true);  // no store yet: nothing
    EXPECT_FALSE(level.IsCompleted());
    // The level is given its store from outside after it is built. Until then the setter has no
    // effect, and a value set earlier is not caught up, so it is set again below.
    level.prefs = user->bookPrefs;
    level.SetIsCompleted(true);
    EXPECT_TRUE(level.IsCompleted());
    // What is stored is the time of completion under the level's id, not a plain flag.
    EXPECT_EQ(user->bookPrefs->Get("level-complete-time-L1"), Value(int32_t(now)));
}

TEST_F(CatalogueTest, TheFirstBookClickIsRememberedOnce) {
    Start();
    user->prefsToSync->DeleteAll();
    Book a(*TableOf({{"key", "a"}}).AsTable()), b(*TableOf({{"key", "b"}}).AsTable());
    user->metricEvents->BookClick(a.key);
    user->metricEvents->BookClick(b.key);
    EXPECT_EQ(OnDisk("user-prefs")->Get("first_book_click", ""), "a");
    // The first click queues "book/click_first" ahead of its ordinary event, and the second click
    // adds only the ordinary one. The stored key stays "a".
    EXPECT_THAT(QueuedNames(), ElementsAre("book/click_first", "book/click", "book/click"));
}

}  // namespace
