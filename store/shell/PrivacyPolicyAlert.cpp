/*
 * Reads and sets the accepted flag in the user's preferences, and opens a link online or runs its
 * offline callback.
 */
#include "store/shell/PrivacyPolicyAlert.h"

#include "store/UserPreferences.h"

namespace BookStore {

bool PrivacyPolicyAlert::Start(const UserPreferences& user) const { return !user.privacyPolicyAccepted(); }

void PrivacyPolicyAlert::AcceptPrivacyPolicy(UserPreferences& user) const { user.SetPrivacyPolicyAccepted(true); }

void PrivacyPolicyAlert::Open(const std::string& link, const std::function<void()>& offline) const {
    // An unset internetAvailable counts as offline.
    if (internetAvailable && internetAvailable()) {
        if (openLink) openLink(link);
    } else if (offline) {
        offline();
    }
}

}  // namespace BookStore
