#pragma once

#include <string>

namespace BookStore {

// Where the shell's servers are and how it proves itself to them: deployment settings, never in
// the source and never written to a log. Read once from the environment (PB_BOOKSERVER_URL,
// PB_BOOKSERVER_ACCESS_KEY, PB_STORE_NAME, PB_TIME_SERVICE_URL; the CA bundle from PB_CA_BUNDLE,
// as every request reads it) and replaceable in code (tests, the app's own settings).
class StoreSettings {
public:
    // The book server's base address ("https://host:port"); the API is below "/api/bookstore".
    static std::string& Url();
    static std::string& AccessKey();
    // The store identifier: two digits, a hyphen and six letters and digits.
    static std::string& StoreName();
    // The CA bundle the shell's requests verify the servers against; empty: the engine default.
    static std::string& CaBundle();
    // The time service's base address.
    static std::string& TimeServiceUrl();
    // Back to what the environment says.
    static void Reset();
};

}  // namespace BookStore
