/*
 * Reads a shelf from its catalogue table and holds the key-list reader that Category shares.
 * Missing texts become empty and a missing "visible" hides the shelf; `books` stays unset here.
 */
#include "store/structure/Collection.h"

#include "foundation/data/HashtableExtensions.h"
#include "store/UserPreferences.h"
#include "store/structure/Data.h"

namespace BookStore::Structure {

std::optional<std::vector<std::string>> ReadBookKeys(const Hashtable& data) {
    const Value* list = data.Get("books");
    // No list gives nullopt, while a list that is empty or holds no texts gives an empty vector,
    // so callers can tell the two apart.
    if (!list || !list->IsList()) return std::nullopt;
    std::vector<std::string> keys;
    keys.reserve(list->AsList()->Count());
    for (const Value& item : *list->AsList())
        if (const std::string* k = item.TryGet<std::string>()) keys.push_back(*k);
    return keys;
}

Collection::Collection(const Hashtable& data)
    : key(HashtableExtensions::Get<std::string>(data, "key", std::string())),
      title(HashtableExtensions::Get<std::string>(data, "title", std::string())),
      description(HashtableExtensions::Get<std::string>(data, "description", std::string())),
      visible(HashtableExtensions::Get<bool>(data, "visible", false)),
      type(Book::TypeOfWord(data.Get("book_type"), true)),
      booksID(ReadBookKeys(data)) {
    TableError error;
    // GetInt demands somewhere to report an error; it is not examined here.
    coverVersion = HashtableExtensions::GetInt(data, "images_version", 0, error);
}

std::string Collection::CoverPath() const {
    return "/covers/" + UserPreferences::instance->Language() + "/collection-" + key + Data::RetinaSuffix() + ".jpg";
}

}  // namespace BookStore::Structure
