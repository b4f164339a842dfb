#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// The localization package: term tables by language name ("English", "Russian", ...), the
// current language and an event raised when it changes. The host registers the languages its
// term tables cover; until then no language is offered and every term translates to itself.
// Main thread only.
class Localization {
public:
    using Terms = std::unordered_map<std::string, std::string>;

    // Adds (or replaces) a language and its terms.
    static void AddLanguage(const std::string& name, Terms terms = {});
    static bool HasLanguage(std::string_view name);
    // The registered languages, in the order they were added.
    static std::vector<std::string> Languages();

    // Empty until set.
    static const std::string& CurrentLanguage();
    // Makes a language current, registered or not (the caller checks with HasLanguage); raises
    // onLocalize when the name changed.
    static void SetCurrentLanguage(const std::string& name);

    // The term in the current language, else the term itself.
    static std::string Translate(const std::string& term);

    static Event<>& onLocalize();

    // No languages, no current language (subscribers stay). For tests.
    static void Reset();
};

}  // namespace engine
