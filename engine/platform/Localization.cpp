/*
 * Keeps languages in a list in the order they were added and looks terms up in the current one by
 * name. The current language is stored as a name, not a pointer, so it may be set before its terms
 * are registered. A change of name raises the event, which subscribers can answer by translating
 * their terms again.
 */
#include "engine/platform/Localization.h"

#include <algorithm>

namespace engine {
namespace {

struct LocalizationState {
    std::vector<std::pair<std::string, Localization::Terms>> languages;
    std::string current;
};

LocalizationState& State() {
    static LocalizationState state;
    return state;
}

// The pointer leads into the list, so it holds only until a language is added or the state is
// reset.
const Localization::Terms* TermsOf(std::string_view name) {
    for (const auto& [language, terms] : State().languages)
        if (language == name) return &terms;
    return nullptr;
}

}  // namespace

void Localization::AddLanguage(const std::string& name, Terms terms) {
    auto& languages = State().languages;
    auto it = std::find_if(languages.begin(), languages.end(), [&](const auto& entry) { return entry.first == name; });
    if (it != languages.end()) {
        it->second = std::move(terms);
    } else {
        languages.emplace_back(name, std::move(terms));
    }
}

bool Localization::HasLanguage(std::string_view name) { return TermsOf(name) != nullptr; }

std::vector<std::string> Localization::Languages() {
    std::vector<std::string> names;
    for (const auto& entry : State().languages) names.push_back(entry.first);
    return names;
}

const std::string& Localization::CurrentLanguage() { return State().current; }

void Localization::SetCurrentLanguage(const std::string& name) {
    if (State().current == name) return;
    // Stored before the event, so subscribers that call Translate already get the new language.
    State().current = name;
    onLocalize()();
}

std::string Localization::Translate(const std::string& term) {
    if (const Terms* terms = TermsOf(State().current)) {
        if (auto it = terms->find(term); it != terms->end()) return it->second;
    }
    return term;
}

Event<>& Localization::onLocalize() {
    static Event<> event;
    return event;
}

void Localization::Reset() {
    State().languages.clear();
    State().current.clear();
}

}  // namespace engine
