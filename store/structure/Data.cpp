/*
 * Turns catalogue bytes or a decoded tree into one Language per locale, merges book state records
 * into the user's store and chooses the picture suffix. Both Parse forms end in Build, which
 * checks the whole locale table before it constructs anything. UserPreferences::instance must
 * exist before UpdateBooksData gets a list with entries.
 */
#include "store/structure/Data.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "foundation/data/BOR.h"
#include "foundation/data/HashtableExtensions.h"
#include "store/UserPreferences.h"

namespace BookStore::Structure {
namespace {

// An empty optional means not decided yet, which differs from a decided suffix of "".
std::optional<std::string>& Retina() {
    static std::optional<std::string> suffix;
    return suffix;
}

void Refuse(const std::string& why) {
    engine::Log::Warning("The catalogue cannot be used: " + why + ". The store keeps no catalogue until a good one is loaded.");
}

}  // namespace

std::unique_ptr<Data> Data::Parse(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    DecodeResult decoded = BOR::Decode(bytes);
    if (!decoded) {
        Refuse("it is not a readable BOR file (" + decoded.Message() + ")");
        return nullptr;
    }
    return Build(decoded.value, true);
}

std::unique_ptr<Data> Data::Parse(const Value& tree) { return Build(tree, false); }

std::unique_ptr<Data> Data::Build(const Value& tree, bool owned) {
    const TablePtr& root = tree.AsTable();
    if (!root) {
        // A null tree gives no catalogue without a warning; any other value that is not a table is
        // logged.
        if (!tree.IsNull()) Refuse("its top level is not a table");
        return nullptr;
    }
    const Value* locales = root->Get("locales");
    if (!locales || !locales->IsTable()) {
        Refuse("it has no \"locales\" table");
        return nullptr;
    }
    // Every entry is checked before any locale is built: building one writes the user's stores.
    for (const auto& entry : *locales->AsTable()) {
        if (!entry.key.IsString()) {
            Refuse("a locale key (" + entry.key.ToText() + ") is not text");
            return nullptr;
        }
        if (!entry.value.IsTable()) {
            Refuse("locale \"" + entry.key.AsString() + "\" is not a table");
            return nullptr;
        }
    }
    auto data = std::make_unique<Data>();
    data->languages.reserve(locales->AsTable()->Count());
    // With an owned tree each locale's table is passed as an rvalue and may be emptied, so the
    // tree is not to be read afterwards. A caller's tree is passed without the move.
    for (const auto& entry : *locales->AsTable())
        data->languages.emplace_back(entry.key.AsString(),
                                     owned ? std::make_unique<Language>(std::move(*entry.value.AsTable()), entry.key.AsString())
                                           : std::make_unique<Language>(*entry.value.AsTable(), entry.key.AsString()));
    return data;
}

Language* Data::LanguageFor(const std::string& localeKey) const {
    for (const auto& [k, language] : languages)
        if (k == localeKey) return language.get();
    return nullptr;
}

Language* Data::CurrentLanguageData() const { return LanguageFor(langSuffix_); }

const std::string& Data::RetinaSuffix() {
    // A 1536 by 1024 screen gives "" and a 1537 by 1024 one "@2x". The answer is kept, so a later
    // change of screen size does not mix the two picture sets.
    if (!Retina()) Retina() = RetinaSuffixFor(engine::Screen::width(), engine::Screen::height());
    return *Retina();
}

void Data::ForgetRetinaSuffix() { Retina().reset(); }

void Data::UpdateBooksData(const ArrayList* list) {
    if (!list || list->Empty()) return;
    Prefs::Data& store = *UserPreferences::instance->bookPrefs;
    for (const Value& item : *list) {
        const TablePtr& entry = item.AsTable();
        // A bad record is skipped on its own and the rest are still merged, unlike a bad locale
        // entry in Build.
        if (!entry) continue;
        const std::string* k = entry->Get("key") ? entry->Get("key")->TryGet<std::string>() : nullptr;
        if (!k || k->empty()) continue;
        // Only fields present in the record are written; an absent one leaves the stored value as
        // it was.
        if (entry->Contains("rate")) store.Set("book-rate-" + *k, HashtableExtensions::GetFloat(*entry, "rate", 0.0f));
        if (entry->Contains("user_rate")) {
            TableError error;
            // Read as a whole number but stored as a float, the type Book::UserRate asks for.
            store.Set("book-user-rate-" + *k, static_cast<float>(HashtableExtensions::GetInt(*entry, "user_rate", -1, error)));
        }
        if (entry->Contains("favorite"))
            store.Set("is-liked-" + *k, HashtableExtensions::Get<bool>(*entry, "favorite", false));
    }
}

}  // namespace BookStore::Structure
