#pragma once

#include <string>

namespace BookStore {

// What this build answers wherever the shell's behaviour depends on the platform it runs on. The
// desktop build plays the part of the Android build throughout, so that accounts, version
// records, archives and rate rules behave as they do for the phones the server knows; every such
// answer is made here and nowhere else.
class ShellPlatform {
public:
    // The platform word sent to the book server and kept in version records; a build setting
    // (PB_STORE_PLATFORM, "android" unless the build says otherwise).
    static const std::string& PlatformWord();
    // The word in book archive names (platform word + "-" + language ...): the same setting.
    static const std::string& ArchiveWord();
    // Whether the running platform keeps a random device id (phones do; the desktop keeps one as
    // well, a stable random id in the user store, so the server can tell installations apart).
    static bool KeepsDeviceId() { return true; }
    // Whether the rate link opens the store page here (it does: the desktop opens it in the browser).
    static bool OpensStoreLink() { return true; }
    // Whether the phone-only rate rule that counts sessions applies (it does, as on Android).
    static bool CountsAsAndroid() { return true; }
    // Installed-application checks: the desktop has no package list to ask, so every check is false
    // and links open in the browser.
    static bool CanQueryInstalledApps() { return false; }
    // Local notifications: the desktop has no notification service of ours; scheduling only logs.
    static bool SchedulesNotifications() { return false; }
    // The application's version text, a build setting (PB_APP_VERSION).
    static const std::string& ApplicationVersion();
};

}  // namespace BookStore
