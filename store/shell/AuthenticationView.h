#pragma once

#include <string>

namespace BookStore {

// The sign-in form's state: each time it opens the fields and the error are empty and the
// newsletter box is ticked.
class AuthenticationView {
public:
    std::string email;
    std::string password;
    std::string userName;
    bool sendNotification = true;
    std::string errorText;
    std::string infoText;

    void OnEnable() {
        email.clear();
        password.clear();
        userName.clear();
        errorText.clear();
        sendNotification = true;
    }
    void ShowError(const std::string& error) { errorText = error; }
};

}  // namespace BookStore
