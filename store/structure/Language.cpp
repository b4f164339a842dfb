/*
 * Builds one locale out of its decoded table: the books first, then the groups and the help
 * entries. The order matters because collections and categories list book keys, which Fill looks
 * up in booksCache, and only the books pass fills that map. The book list, the cache and the
 * groups share the same Book objects through shared pointers. Both constructors run Build and
 * differ only in whether the books may take their texts out of the table.
 */
#include "store/structure/Language.h"

#include "engine/core/Log.h"
#include "store/UserPreferences.h"

namespace BookStore::Structure {
namespace {

// Null stands both for a missing key and for a value of another type. The pointer is borrowed from
// the table, so it must not outlive the list held there.
const ArrayList* ListAt(const Hashtable& data, const char* key) {
    const Value* v = data.Get(key);
    return v && v->IsList() ? v->AsList().get() : nullptr;
}

// The table entries of a list, in order (each table itself, which the list shares); an entry that
// is not a table is skipped with a line.
template <class Each>
void ForEachTable(const ArrayList& list, const std::string& localeKey, const char* what, Each&& each) {
    for (size_t i = 0; i < list.Count(); ++i) {
        if (const TablePtr& t = list[i].AsTable()) {
            each(*t, i);
        } else {
            engine::Log::Warning("Catalogue locale \"" + localeKey + "\": " + what + " entry " + std::to_string(i) +
                                 " is not a table and was skipped; fix the catalogue file.");
        }
    }
}

// One element per table of data[key] (none when the key holds no list), each finished by `fill`.
template <class T, class Fill>
void BuildAll(const Hashtable& data, const char* key, const std::string& localeKey, std::optional<std::vector<T>>& out,
              Fill&& fill) {
    const ArrayList* list = ListAt(data, key);
    if (!list) return;
    // Engaged before the loop, so an empty list, or one whose entries are all skipped, gives an
    // empty vector rather than none.
    out.emplace();
    out->reserve(list->Count());
    ForEachTable(*list, localeKey, key, [&](const Hashtable& entry, size_t) { fill(out->emplace_back(entry)); });
}

}  // namespace

Language::Language(const Hashtable& data, const std::string& localeKey) { Build(data, false, localeKey); }

Language::Language(Hashtable&& data, const std::string& localeKey) { Build(data, true, localeKey); }

void Language::Build(const Hashtable& data, bool owned, const std::string& localeKey) {
    // The preferences instance must exist before a Language is built, since it is dereferenced
    // here without a check.
    UserPreferences& user = *UserPreferences::instance;
    const int32_t session = user.Session();
    const std::shared_ptr<const std::string> screensFolder = Book::ScreensFolder(user.Language());

    if (const ArrayList* list = ListAt(data, "books"); list && !list->Empty()) {
        books.emplace();
        books->reserve(list->Count());
        booksCache.reserve(list->Count());
        ForEachTable(*list, localeKey, "book", [&](Hashtable& entry, size_t i) {
            // The const on data does not reach the entries, which the list shares by pointer, so
            // they can be moved from; that is done only when the caller gave the table up.
            auto book = owned ? std::make_shared<Book>(std::move(entry), screensFolder)
                              : std::make_shared<Book>(entry, screensFolder);
            if (!Book::IsValidKey(book->key)) {
                engine::Log::Warning("Catalogue locale \"" + localeKey + "\": book " + std::to_string(i) +
                                     " has the key \"" + book->key +
                                     "\", which cannot name its files (use letters, digits, '_', '-' and '.'); "
                                     "the book was skipped.");
                return;
            }
            // The first entry with a key wins: keys a, b, a give the books a and b.
            if (booksCache.count(book->key)) {
                engine::Log::Warning("Catalogue locale \"" + localeKey + "\": book " + std::to_string(i) +
                                     " repeats the key \"" + book->key + "\"; the later entry was skipped.");
                return;
            }
            // The address stays valid for the life of this object because a Language can be
            // neither copied nor moved.
            book->language = this;
            booksCache.emplace(book->key, book);
            if (session <= 1) book->SetIsNew(false);
            books->push_back(std::move(book));
        });
        if (books->empty()) books.reset();  // every entry was skipped: as if the locale had none
    }
    BuildAll(data, "collections", localeKey, collections, [this](Collection& c) { FillCollection(c); });
    BuildAll(data, "categories", localeKey, categories, [this](Category& c) { FillCategory(c); });
    BuildAll(data, "faq", localeKey, helps, [](Help&) {});
    user.Save();
}

void Language::FillCategory(Category& category) const { Fill(category.booksID, category.books); }

void Language::FillCollection(Collection& collection) const { Fill(collection.booksID, collection.books); }

// Keeps the order and the repeats of the keys: b, x, b with x unknown gives b twice. Without keys
// `out` is left as it was; with only unknown keys it becomes an empty vector.
void Language::Fill(const std::optional<std::vector<std::string>>& booksID,
                    std::optional<std::vector<std::shared_ptr<Book>>>& out) const {
    if (!booksID || booksID->empty()) return;
    out.emplace();
    out->reserve(booksID->size());
    for (const std::string& k : *booksID)
        if (auto it = booksCache.find(k); it != booksCache.end()) out->push_back(it->second);
}

}  // namespace BookStore::Structure
