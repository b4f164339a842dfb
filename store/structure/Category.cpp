/*
 * Builds a titled group from its catalogue table; only the book keys are read here, and `books`
 * stays unset.
 */
#include "store/structure/Category.h"

#include "foundation/data/HashtableExtensions.h"
#include "store/structure/Collection.h"

namespace BookStore::Structure {

Category::Category(const Hashtable& data)
    : title(HashtableExtensions::Get<std::string>(data, "title", std::string())),
      type(Book::TypeOfWord(data.Get("book_type"), true)),
      booksID(ReadBookKeys(data)) {}

}  // namespace BookStore::Structure
