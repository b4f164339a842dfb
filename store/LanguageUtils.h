#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The user-interface languages the shell supports: the name the localization package and the
// saved UI language use ("Russian") against the two-letter code of the player's locale and the
// server ("ru"), and the device's own language.
class LanguageUtils {
public:
    static constexpr const char* DEFAULT_LANGUAGE_CODE = "en";

    // Code to name, in table order.
    static const std::vector<std::pair<std::string, std::string>>& languagesDictionary();

    // The code of the localization package's current language from the table ("" when it has
    // none), without the missing-language fallback: the language swappers compare with it.
    static std::string CurrentLanguageCode();
    // The first entry whose `code` is the current language's code, or null.
    template <class Entry>
    static const Entry* FirstForCurrentLanguage(const std::vector<Entry>& entries) {
        const std::string code = CurrentLanguageCode();
        for (const Entry& entry : entries)
            if (!code.empty() && entry.code == code) return &entry;
        return nullptr;
    }
    // The code of a name (exact, case-sensitive). Languages whose books are not made yet
    // (CheckForMissingLanguage) and unknown names give DEFAULT_LANGUAGE_CODE.
    static std::string ConvertLanguageToCode(std::string_view languageName);
    // True for the codes the table lists but the books do not carry: "ko", "pt" and "fr".
    static bool CheckForMissingLanguage(std::string_view languageCode);

    // The system language as the engine names languages ("English", "Russian", ...), from the
    // locale environment as the C library reads it: LC_ALL, else LC_MESSAGES, else LANG. The C and
    // POSIX locales (and no locale at all) are "English"; a language without a name here is
    // "Unknown".
    static std::string GetSystemLanguageName();
    // The same for one locale text such as "pt_BR.UTF-8" or "de".
    static std::string LanguageNameOfLocale(std::string_view locale);
};
