// Opening the store's catalogue: a 1,000-book "data.bor" (one locale, with collections,
// categories and a help page, as the content server publishes it) parsed into the catalogue
// model, beside the BOR decode of the same bytes alone, in one run:
//   CatalogueParse   Data::Parse: decode, validate, build every book (its screen paths are made
//                    when a widget asks), resolve the groups, read the session for the new marks
//   BorDecodeOnly    peer: BOR::Decode of the same bytes
// Goal: the parse takes at most twice the decode.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "foundation/data/BOR.h"
#include "foundation/prefs/Prefs.h"
#include "store/UserPreferences.h"
#include "store/structure/Data.h"
#include "testing/servers/TempFolder.h"

namespace {

constexpr int kBooks = 1000;

Value Table(std::initializer_list<std::pair<Value, Value>> entries) {
    auto t = std::make_shared<Hashtable>();
    for (const auto& [k, v] : entries) t->Set(k, v);
    return Value(t);
}

std::vector<uint8_t> MakeCatalogue() {
    auto books = std::make_shared<ArrayList>();
    for (int i = 0; i < kBooks; ++i) {
        const std::string key = "book_" + std::to_string(i);
        books->Add(Table({{"key", key},
                          {"title", "A walk in the garden, part " + std::to_string(i)},
                          {"description", "Pick the flowers, follow the bee and find the hidden hedgehog on every page."},
                          {"author", "Author " + std::to_string(i % 37)},
                          {"keywords", "garden, bee, hedgehog, flowers"},
                          {"screens_count", 4},
                          {"version", i % 9},
                          {"images_version", i % 5},
                          {"type", i % 3 == 0 ? "3d_book" : i % 3 == 1 ? "2d_book" : "interactive_cartoon"}}));
    }
    auto collections = std::make_shared<ArrayList>();
    auto categories = std::make_shared<ArrayList>();
    for (int g = 0; g < 20; ++g) {
        auto keys = std::make_shared<ArrayList>();
        for (int i = g; i < kBooks; i += 20) keys->Add("book_" + std::to_string(i));
        collections->Add(Table({{"key", "shelf_" + std::to_string(g)}, {"title", "Shelf"}, {"visible", true},
                                {"book_type", "all"}, {"books", Value(keys)}}));
        categories->Add(Table({{"title", "Row " + std::to_string(g)}, {"book_type", "all"}, {"books", Value(keys)}}));
    }
    auto faq = std::make_shared<ArrayList>();
    for (int q = 0; q < 10; ++q) faq->Add(Table({{"question", "How do I?"}, {"answer", "Like this."}}));
    const Value locale = Table({{"books", Value(books)}, {"collections", Value(collections)},
                                {"categories", Value(categories)}, {"faq", Value(faq)}});
    return BOR::Encode(Table({{"locales", Table({{"ru", locale}})}})).value;
}

// The shell's user stores in a folder of their own, on a second session (so parsing reads the
// new-book marks and writes nothing).
struct Shell {
    Shell() {
        engine::Log::SetMinimumLevel(engine::Log::Level::Error);
        engine::Paths::SetPersistentDataPath(temp.path() + "/data");
        engine::Paths::SetTemporaryCachePath(temp.path() + "/cache");
        Prefs::ForgetDefault();
        engine::Engine::Instance().Reset();
        user = engine::Entity::Create("shell")->AddBehaviour<BookStore::UserPreferences>();
        user->SetSession(2);
        user->Save();
    }
    ~Shell() {
        engine::Engine::Instance().Reset();
        Prefs::ForgetDefault();
        engine::Paths::Reset();
    }
    pbtest::TempFolder temp{"store-bench"};
    BookStore::UserPreferences* user = nullptr;
};

const std::vector<uint8_t>& Catalogue() {
    static const std::vector<uint8_t> bytes = MakeCatalogue();
    return bytes;
}

void CatalogueParse(benchmark::State& state) {
    Shell shell;
    const auto& bytes = Catalogue();
    for (auto _ : state) {
        auto data = BookStore::Structure::Data::Parse(bytes);
        if (!data) state.SkipWithError("the catalogue did not parse");
        benchmark::DoNotOptimize(data);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["books"] = kBooks;
}
BENCHMARK(CatalogueParse)->Unit(benchmark::kMicrosecond);

void BorDecodeOnly(benchmark::State& state) {
    const auto& bytes = Catalogue();
    for (auto _ : state) {
        DecodeResult tree = BOR::Decode(bytes);
        benchmark::DoNotOptimize(tree);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BorDecodeOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
