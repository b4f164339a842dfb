#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

namespace BookStore {

// Shares an image with a text: on the desktop through engine::Share (a copy in the share folder
// with the text beside it).
class ShareImage : public engine::Behaviour {
public:
    // url is not used (kept for callers); subject titles the share.
    static void Share(const std::string& shareText, const std::string& imagePath, const std::string& url,
                      const std::string& subject);
    // Waits 1 second (for the screenshot file to be written), then shares it with the translated
    // "share_message" when the file exists; nothing otherwise.
    void ShareScreenshotWithText(const std::string& screenShotPath);

    bool hasCameraAccessStatus() { return true; }
    std::unique_ptr<engine::Behaviour> Clone() const override {
        auto copy = std::make_unique<ShareImage>();
        copy->SetEnabled(enabled());
        return copy;
    }
    void showAlertMessage(const std::string& title, const std::string& message, const std::string& okButton,
                          const std::string& cancelButton);

    // The localization package's term lookup; until one is set a term translates to nothing.
    static std::function<std::string(const std::string& term)> translate;
};

}  // namespace BookStore
