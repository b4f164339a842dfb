/*
 * Reads a level from its table and keeps its completion in the store under two keys made from the
 * id, so levels with equal ids in one store share it.
 */
#include "store/structure/Level.h"

#include "foundation/data/HashtableExtensions.h"
#include "store/UserPreferences.h"

namespace BookStore::Structure {

Level::Level(const Hashtable& data)
    : id(HashtableExtensions::Get<std::string>(data, "id", std::string())),
      title(HashtableExtensions::Get<std::string>(data, "title", std::string())) {
    TableError error;
    booksCount = HashtableExtensions::GetInt(data, "books_count", 0, error);
}

bool Level::IsCompleted() const { return prefs && prefs->Get<bool>("is-level-complete-" + id, false); }

void Level::SetIsCompleted(bool value) {
    // An unchanged value returns early, so the stored time stays that of the last real change, in
    // either direction.
    if (!prefs || value == IsCompleted()) return;
    prefs->Set("is-level-complete-" + id, value);
    prefs->Set("level-complete-time-" + id, UserPreferences::UnixTimeNow());
}

}  // namespace BookStore::Structure
