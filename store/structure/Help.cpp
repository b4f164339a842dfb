/*
 * Fills one help entry from its catalogue table, with an empty string as the fallback for either
 * text.
 */
#include "store/structure/Help.h"

#include "foundation/data/HashtableExtensions.h"

namespace BookStore::Structure {

Help::Help(const Hashtable& data)
    : title(HashtableExtensions::Get<std::string>(data, "question", std::string())),
      description(HashtableExtensions::Get<std::string>(data, "answer", std::string())) {}

}  // namespace BookStore::Structure
