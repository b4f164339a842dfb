/*
 * Builds the contact mail from translated labels and user data, then hands its mailto link to an
 * opener. OpenContactUs gathers the values and ContactUs composes the message.
 */
#include "store/shell/Mail.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/Localization.h"
#include "engine/platform/UrlOpener.h"
#include "store/ShellPlatform.h"
#include "store/UserPreferences.h"

namespace BookStore {

std::string& Mail::ContactAddress() {
    // The environment is read on the first call only, and an unset or empty variable gives the
    // default. The returned reference lets a caller replace the address afterwards.
    static std::string address = [] {
        const char* value = std::getenv("PB_CONTACT_ADDRESS");
        return std::string(value && *value ? value : "support@picture-book.example");
    }();
    return address;
}

MailMessage Mail::ContactUs(const std::string& userId, const std::string& version, const std::string& systemInfo) {
    using engine::Localization;
    MailMessage message;
    message.SetEmail(ContactAddress());
    const std::string name = Localization::Translate("Sheet1/translate_of_name");
    message.SetSubject(name);
    // SetBody escapes the whole text, so each line break reaches the link as %0A.
    message.SetBody(Localization::Translate("Sheet1/user_id") + ": " + userId + "\n" +
                    Localization::Translate("Sheet1/name_of_app") + ": " + name + "\n" +
                    Localization::Translate("Sheet1/version_of_app") + ": " + version + " (" + systemInfo + ")\n");
    return message;
}

void Mail::OpenContactUs() {
    const UserPreferences* user = UserPreferences::instance;
    // Without user preferences the mail is still built, with an empty id and a version line ending
    // in "()".
    const MailMessage message = ContactUs(user ? user->UserID() : std::string(), ShellPlatform::ApplicationVersion(),
                                          user ? user->OperationSystemInfo() : std::string());
    if (opener) {
        opener(message.GetMailRequest());
        return;
    }
    if (!engine::UrlOpener::Open(message.GetMailRequest()))
        engine::Log::Error("The contact mail could not be opened: no mail program answered (set PB_URL_OPENER)");
}

}  // namespace BookStore
