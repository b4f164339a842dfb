#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "foundation/data/Value.h"
#include "store/structure/Language.h"

namespace BookStore::Structure {

// The parsed catalogue ("data.bor"): one Language per UI locale, in the file's order. The store
// controller selects a locale with LanguageSuffix.
class Data {
public:
    // The catalogue in `bytes`, or none: no bytes, bytes that do not decode to a table, no
    // "locales" table, or any locale entry whose key is not text or whose value is not a table
    // (one bad locale entry means no catalogue at all). The reason is logged.
    static std::unique_ptr<Data> Parse(std::span<const uint8_t> bytes);
    // The same from an already decoded tree.
    static std::unique_ptr<Data> Parse(const Value& tree);

    // Merges per-book state records ({"key", "rate", "user_rate", "favorite"}) into the per-book
    // store, without time stamps, events or server calls.
    static void UpdateBooksData(const ArrayList* list);

    // Locale key to locale, in file order.
    std::vector<std::pair<std::string, std::unique_ptr<Language>>> languages;

    const std::string& LanguageSuffix() const { return langSuffix_; }
    void SetLanguageSuffix(std::string value) { langSuffix_ = std::move(value); }
    // The locale under LanguageSuffix, or null.
    Language* CurrentLanguageData() const;
    Language* LanguageFor(const std::string& localeKey) const;

    // "@2x" when the larger screen side is more than 1536 pixels (three quarters of the 2048 the
    // large pictures are made for), else ""; decided on first use for the rest of the run. Covers,
    // screens and the library controller all follow this one rule.
    static const std::string& RetinaSuffix();
    static constexpr int kRetinaLongSide = 1536;
    static const char* RetinaSuffixFor(int width, int height) {
        return (width > height ? width : height) > kRetinaLongSide ? "@2x" : "";
    }
    // Decides it again on next use (tests).
    static void ForgetRetinaSuffix();

private:
    // `owned`: the tree was decoded here and nobody else holds it, so texts may be moved out.
    static std::unique_ptr<Data> Build(const Value& tree, bool owned);

    std::string langSuffix_;
};

}  // namespace BookStore::Structure
