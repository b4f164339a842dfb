#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/data/Value.h"

// Reads a book record the way an author needs it read before the player does: what the player
// would refuse, ignore or show wrongly, each finding with the file and line of the record it is
// about and that record's id. The kinds of components, actions, popups and scenes come from the
// player's own tables, so the check knows exactly what the player it is built with knows.
//
// Warnings: component, action, popup and scene kinds the player does not know, a missing scene
// type, more than one main menu, a scene without a camera, ids used twice, material, audio and
// font keys with no file, relations whose target action does not exist or whose entry or exit
// point is missing or unknown, and drawn nodes whose centre lies outside what the camera shows.
// Notes (never errors): kinds the player lists but has not built yet.
class BookCheck {
public:
    enum class Severity { Warning, Note };
    struct Finding {
        Severity severity = Severity::Warning;
        std::string where;    // "FILE:LINE" of the record's table, or the book's folder
        int32_t record = -1;  // id of the scene, node or action concerned; -1 for the book itself
        std::string message;
    };
    // Where each table of the record was read from, as "FILE:LINE".
    using Places = std::unordered_map<const Hashtable*, std::string>;

    // files: the names of the package's files (as in the record's "files"), fallbackPlace: what
    // a finding names when its table has no place.
    static std::vector<Finding> Run(const Hashtable& book, const Places& places, const std::set<std::string>& files,
                                    const std::string& fallbackPlace);

    // "FILE:LINE: warning: MESSAGE" (or "note").
    static std::string Format(const Finding& finding);
};
