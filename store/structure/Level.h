#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/data/Value.h"
#include "foundation/prefs/Prefs.h"

namespace BookStore::Structure {

// A level of a level list. Its completion is kept in `prefs`, which the owner of the list sets;
// without a store a level reads as not completed and setting it changes nothing.
class Level {
public:
    explicit Level(const Hashtable& data);

    std::string id;
    std::string title;
    int32_t booksCount = 0;
    std::shared_ptr<Prefs::Data> prefs;

    bool IsCompleted() const;
    void SetIsCompleted(bool value);
};

}  // namespace BookStore::Structure
