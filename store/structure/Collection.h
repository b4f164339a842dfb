#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data/Value.h"
#include "store/structure/Book.h"

namespace BookStore::Structure {

// Book keys of a group's "books" list, in order; none when the list is missing. Entries that are
// not text are left out.
std::optional<std::vector<std::string>> ReadBookKeys(const Hashtable& data);

// A shelf of the catalogue shown with its own cover.
class Collection {
public:
    explicit Collection(const Hashtable& data);

    std::string key;
    std::string title;
    std::string description;
    bool visible = false;
    Book::Type type = Book::Type::Undefined;
    int32_t coverVersion = 0;
    std::optional<std::vector<std::string>> booksID;
    // Filled by the locale; none while booksID is none or empty.
    std::optional<std::vector<std::shared_ptr<Book>>> books;

    // "/covers/" + language + "/collection-" + key + retina suffix + ".jpg", with the language now.
    std::string CoverPath() const;
};

}  // namespace BookStore::Structure
