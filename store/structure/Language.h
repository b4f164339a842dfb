#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/data/Value.h"
#include "store/structure/Book.h"
#include "store/structure/Category.h"
#include "store/structure/Collection.h"
#include "store/structure/Help.h"

namespace BookStore::Structure {

// One UI locale of the catalogue: its books, the collections and categories that group them, and
// the help page. Building it marks every book not new on the application's first session, and
// saves the user stores.
class Language {
public:
    // `localeKey` names the locale in messages.
    explicit Language(const Hashtable& data, const std::string& localeKey = {});
    // The same, taking the texts out of a table nobody else holds (the freshly decoded catalogue).
    Language(Hashtable&& data, const std::string& localeKey);
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;

    // None when "books" is missing or empty.
    std::optional<std::vector<std::shared_ptr<Book>>> books;
    // None when the key is missing, else one element per entry.
    std::optional<std::vector<Collection>> collections;
    std::optional<std::vector<Category>> categories;
    std::optional<std::vector<Help>> helps;
    std::unordered_map<std::string, std::shared_ptr<Book>> booksCache;

    // Resolve a group's book keys against this locale; keys it does not hold are dropped.
    void FillCategory(Category& category) const;
    void FillCollection(Collection& collection) const;

private:
    void Build(const Hashtable& data, bool owned, const std::string& localeKey);
    void Fill(const std::optional<std::vector<std::string>>& booksID,
              std::optional<std::vector<std::shared_ptr<Book>>>& books) const;
};

}  // namespace BookStore::Structure
