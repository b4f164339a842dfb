#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/data/Value.h"
#include "store/structure/Book.h"

namespace BookStore::Structure {

// A titled row of books of one kind.
class Category {
public:
    Category() = default;
    explicit Category(const Hashtable& data);

    std::string title;
    Book::Type type = Book::Type::Undefined;
    std::optional<std::vector<std::string>> booksID;
    std::optional<std::vector<std::shared_ptr<Book>>> books;
};

}  // namespace BookStore::Structure
