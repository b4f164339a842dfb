#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ViziVuzuza {

// Component and action kinds of a book that this player does not know. A book made for a newer
// player (or with a typing slip) uses such a kind on many nodes; one line per kind, with how often
// it was met, says the same as a screenful of repeats.
//
// While the tree is built the kinds are only counted; Flush (once the tree stands) logs one line
// per kind: "Unknown component: " + key + " (N nodes)" and "Action not found: " + the first such
// record + " (N actions of type T)". After that a kind not met before is logged when met, and one
// already logged is not repeated. Without a log (no book being built) every line goes out at once.
class UnknownKindsLog {
public:
    static void Component(UnknownKindsLog* log, std::string_view key);
    // recordText: the action record written as JSON text.
    static void Action(UnknownKindsLog* log, std::string_view type, std::string recordText);

    void Flush();

private:
    struct Kind {
        std::string name;
        std::string firstRecord;  // actions only
        int count = 0;
    };
    // The kind's entry; true when it is new.
    static bool Count(std::vector<Kind>& kinds, std::string_view name, std::string&& firstRecord);

    std::vector<Kind> components_;
    std::vector<Kind> actions_;
    bool flushed_ = false;
};

}  // namespace ViziVuzuza
