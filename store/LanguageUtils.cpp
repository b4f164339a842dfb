/*
 * Translates between language names and two-letter codes using two tables. The small table holds
 * the interface languages and serves ConvertLanguageToCode and CurrentLanguageCode; the larger one
 * only names the device's language from its locale text. No state changes after the tables are
 * built.
 */
#include "store/LanguageUtils.h"

#include "engine/platform/Localization.h"

#include <cstdlib>

namespace {

// ISO 639-1 codes to the engine's language names; the languages a desktop locale is likely to
// name, a superset of the shell's table.
constexpr std::pair<std::string_view, std::string_view> kSystemLanguages[] = {
    {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},   {"zh", "Chinese"},    {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},
    {"en", "English"},   {"et", "Estonian"},   {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},
    {"de", "German"},    {"el", "Greek"},      {"he", "Hebrew"},     {"hu", "Hungarian"},  {"is", "Icelandic"},
    {"id", "Indonesian"}, {"it", "Italian"},   {"ja", "Japanese"},   {"ko", "Korean"},     {"lv", "Latvian"},
    {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},
    {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
    {"sk", "Slovak"},    {"sl", "Slovenian"},  {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},
    {"tr", "Turkish"},   {"uk", "Ukrainian"},  {"vi", "Vietnamese"}, {"hi", "Hindi"},
};

}  // namespace

const std::vector<std::pair<std::string, std::string>>& LanguageUtils::languagesDictionary() {
    // Built on the first call and kept until exit, so callers may hold the returned reference.
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"en", "English"}, {"ru", "Russian"},    {"de", "German"}, {"it", "Italian"},
        {"es", "Spanish"}, {"pt", "Portuguese"}, {"fr", "French"}, {"ko", "Korean"},
    };
    return table;
}

std::string LanguageUtils::ConvertLanguageToCode(std::string_view languageName) {
    for (const auto& [code, name] : languagesDictionary()) {
        if (name != languageName) continue;
        // A listed language can still fall back: "French" is found as "fr" but returns "en",
        // whereas CurrentLanguageCode returns "fr" for the same name.
        return CheckForMissingLanguage(code) ? DEFAULT_LANGUAGE_CODE : code;
    }
    return DEFAULT_LANGUAGE_CODE;
}

bool LanguageUtils::CheckForMissingLanguage(std::string_view languageCode) {
    return languageCode == "ko" || languageCode == "pt" || languageCode == "fr";
}

std::string LanguageUtils::GetSystemLanguageName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to empty text counts as unset, and the next one is tried.
        if (value && *value) return LanguageNameOfLocale(value);
    }
    return "English";
}

std::string LanguageUtils::LanguageNameOfLocale(std::string_view locale) {
    // The prefix test covers forms such as "C.UTF-8", which would otherwise be cut to "c" and end
    // as "Unknown".
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "English";
    // "language[_territory][.codeset][@modifier]"
    const size_t end = locale.find_first_of("_.@");
    // "pt_BR.UTF-8" is cut at index 2 to "pt", which gives "Portuguese". With no separator, end is
    // npos and the whole text is the code, as with "de".
    std::string code(locale.substr(0, end));
    // Lowers ASCII letters only, so the result doesn't depend on the C library's active locale.
    for (char& c : code) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const auto& [iso, name] : kSystemLanguages)
        if (iso == code) return std::string(name);
    return "Unknown";
}

std::string LanguageUtils::CurrentLanguageCode() {
    const std::string& name = engine::Localization::CurrentLanguage();
    for (const auto& [code, language] : languagesDictionary())
        if (language == name) return code;
    // FirstForCurrentLanguage treats this empty code as no match.
    return {};
}
