/*
 * Checks how language names, two-letter codes and system locale strings map to each other, and how
 * the global FontManager pointer follows the live managers. The locale test changes environment
 * variables of the whole process, so it clears them before and after its steps. The font test
 * resets the engine at both ends, so its entities do not meet those of other tests.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/text/Font.h"
#include "store/FontManager.h"
#include "store/LanguageUtils.h"

namespace {

TEST(LanguageUtilsTest, NamesGiveTheirCodesExceptTheLanguagesWithoutBooks) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"English", "en"}, {"Russian", "ru"},    {"German", "de"}, {"Italian", "it"}, {"Spanish", "es"},
        {"Portuguese", "en"}, {"French", "en"}, {"Korean", "en"}, {"russian", "en"}, {"", "en"},
        {"Klingon", "en"}, {"Russian ", "en"},
    };
    // Names match exactly, so "russian" and "Russian " fall back to "en", as do French, Korean and
    // Portuguese.
    for (const auto& [name, code] : cases) EXPECT_EQ(LanguageUtils::ConvertLanguageToCode(name), code) << name;
}

TEST(LanguageUtilsTest, TheTableListsEightLanguagesInOrderAndThreeAreMissing) {
    const auto& table = LanguageUtils::languagesDictionary();
    ASSERT_EQ(table.size(), 8u);
    EXPECT_EQ(table.front(), (std::pair<std::string, std::string>{"en", "English"}));
    EXPECT_EQ(table.back(), (std::pair<std::string, std::string>{"ko", "Korean"}));
    for (const auto& [code, name] : table)
        EXPECT_EQ(LanguageUtils::CheckForMissingLanguage(code), code == "ko" || code == "pt" || code == "fr") << code;
}

TEST(LanguageUtilsTest, TheSystemLanguageComesFromTheLocaleEnvironment) {
    const std::vector<std::pair<const char*, const char*>> locales = {
        {"ru_RU.UTF-8", "Russian"}, {"de", "German"},       {"pt_BR.UTF-8@euro", "Portuguese"},
        {"C", "English"},           {"POSIX", "English"},   {"C.UTF-8", "English"},
        {"xx_YY", "Unknown"},       {"EN_us", "English"},   {"ko_KR.eucKR", "Korean"},
    };
    // Only the language part before the region, encoding or modifier counts, in any case: "EN_us"
    // is English. An unrecognised language gives "Unknown" and not the English of "C" and "POSIX".
    for (const auto& [locale, name] : locales) EXPECT_EQ(LanguageUtils::LanguageNameOfLocale(locale), name) << locale;

    // LC_ALL wins over LC_MESSAGES, which wins over LANG; none at all is English.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    EXPECT_EQ(LanguageUtils::GetSystemLanguageName(), "English");
    // The variables are set from the weakest to the strongest and stay set, so each step has to
    // override the one before it.
    setenv("LANG", "es_ES.UTF-8", 1);
    EXPECT_EQ(LanguageUtils::GetSystemLanguageName(), "Spanish");
    setenv("LC_MESSAGES", "it_IT.UTF-8", 1);
    EXPECT_EQ(LanguageUtils::GetSystemLanguageName(), "Italian");
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(LanguageUtils::GetSystemLanguageName(), "Russian");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
}

TEST(FontManagerTest, TheLatestFontManagerHoldsTheBookFontUntilItGoes) {
    engine::Engine::Instance().Reset();
    auto* first = engine::Entity::Create("fonts")->AddBehaviour<FontManager>();
    first->font = engine::Font::Default();
    EXPECT_EQ(FontManager::intstance, first);
    engine::Entity* second = engine::Entity::Create("fonts 2");
    auto* replacement = second->AddBehaviour<FontManager>();
    EXPECT_EQ(FontManager::intstance, replacement);
    // A manager may clear the global pointer only while the pointer is its own, so the order in
    // which managers are destroyed does not matter.
    engine::Object::DestroyImmediate(first->entity());
    EXPECT_EQ(FontManager::intstance, replacement) << "an older manager going does not clear the live one";
    engine::Object::DestroyImmediate(second);
    EXPECT_EQ(FontManager::intstance, nullptr);
    engine::Engine::Instance().Reset();
}

}  // namespace
