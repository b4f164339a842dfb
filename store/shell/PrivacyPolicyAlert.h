#pragma once

#include <functional>
#include <string>

namespace BookStore {

class UserPreferences;

// The first-run privacy notice: gone for good once accepted. Its two links open the pages in the
// browser when the network answers, else the copies that ship with the application.
class PrivacyPolicyAlert {
public:
    std::string _termOfUseLink = "https://picture-book.example/terms";
    std::string _privacyOfPolicyLink = "https://picture-book.example/privacy";

    std::function<bool()> internetAvailable;
    std::function<void(const std::string&)> openLink;
    std::function<void()> showTermOfUseView;      // the offline copy
    std::function<void()> showPrivacyPolicyView;  // the offline copy

    // What starting the notice does: false (the notice goes) when it was accepted before.
    bool Start(const UserPreferences& user) const;
    void AcceptPrivacyPolicy(UserPreferences& user) const;
    void OpenTermOfUse() const { Open(_termOfUseLink, showTermOfUseView); }
    void OpenPrivacyOfPolicy() const { Open(_privacyOfPolicyLink, showPrivacyPolicyView); }

private:
    void Open(const std::string& link, const std::function<void()>& offline) const;
};

}  // namespace BookStore
