#pragma once

#include <functional>
#include <string>

// The rate popup's question names the store the application came from: on this platform (which
// plays the Android build) every "AppStore" in the translated question reads "Google Play".
class SwitchTextAppStore {
public:
    std::string term = "Sheet1/rate_question_rate_app";
    std::function<void(const std::string&)> setText;  // the question's text element; unset: none

    // Translates the term in the current language, then MakeLocolizeStore.
    void Start();
    void OnEnable() { MakeLocolizeStore(); }
    void MakeLocolizeStore();

    const std::string& translatedText() const { return translatedText_; }

private:
    std::string translatedText_;
};
