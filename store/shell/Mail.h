#pragma once

#include <functional>
#include <string>

#include "store/shell/MailMessage.h"

namespace BookStore {

// The contact mail a parent writes from the parents section: to the support address (a setting,
// PB_CONTACT_ADDRESS), the application's name as subject, and a body of three lines that tell
// support who is writing: the user id, the application, its version and the system.
class Mail {
public:
    static std::string& ContactAddress();
    static MailMessage ContactUs(const std::string& userId, const std::string& version, const std::string& systemInfo);
    // Opens the mail through the platform opener (never a shell).
    static void OpenContactUs();
    // Replaces the opener (tests); empty: the platform's.
    static inline std::function<void(const std::string&)> opener;
};

}  // namespace BookStore
