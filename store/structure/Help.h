#pragma once

#include <string>

#include "foundation/data/Value.h"

namespace BookStore::Structure {

// One question and answer of the help page.
class Help {
public:
    explicit Help(const Hashtable& data);

    std::string title;        // "question"
    std::string description;  // "answer"
};

}  // namespace BookStore::Structure
