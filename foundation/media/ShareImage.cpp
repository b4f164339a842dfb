/*
 * Hands an image file and its text to the platform share; for a screenshot, a routine first waits,
 * then shares only if the file exists.
 */
#include "foundation/media/ShareImage.h"

#include "engine/core/Routine.h"
#include "engine/io/Files.h"
#include "engine/platform/Share.h"

namespace BookStore {

std::function<std::string(const std::string&)> ShareImage::translate;

namespace {

// Text and path are taken by value because the routine resumes after the caller has returned, when
// references to its strings could dangle.
engine::Routine ShareWhenWritten(std::string text, std::string path) {
    co_await engine::Seconds{1.0f};
    if (engine::Files::Exists(path)) ShareImage::Share(text, path, "", "");
}

}  // namespace

void ShareImage::Share(const std::string& shareText, const std::string& imagePath, const std::string& /*url*/,
                       const std::string& subject) {
    engine::Share::ShareImage(imagePath, shareText, subject);
}

void ShareImage::ShareScreenshotWithText(const std::string& screenShotPath) {
    std::string text = translate ? translate("share_message") : std::string();
    StartRoutine(ShareWhenWritten(text, screenShotPath));
}

void ShareImage::showAlertMessage(const std::string&, const std::string&, const std::string&, const std::string&) {}

}  // namespace BookStore
