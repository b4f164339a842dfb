#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/data/Value.h"
#include "store/AppVersion.h"

namespace BookStore {

// The application versions the book server has seen this user run, per platform: loaded after
// start-up and after every sign-in or sign-out ("user/get_versions"), kept in "user-prefs" under
// "AppVersions", and turned into once-per-version events saying whether the user is new with the
// running version. The server client owns the one instance and connects `sendRequest`.
class AppVersions {
public:
    // Sends one call (method, parameters or null, with the user key) and hands the decoded reply
    // to the callback; a failed exchange calls nothing.
    using RequestSender =
        std::function<void(const std::string& method, TablePtr params, bool withUserKey, std::function<void(const Value&)> onComplete)>;

    AppVersions();

    RequestSender sendRequest;

    std::string current_platform;
    bool versionsLoaded = false;
    std::vector<AppVersion> list;
    bool versionThisOrGreater = true;
    // The running application's version text (a build setting).
    std::string appVersionText;

    // The running version text as a number without dots ("1.0.5" gives 105).
    int32_t app_version() const { return AppVersion::IntVersion(appVersionText); }
    int32_t CurrentAppVersion() const { return app_version(); }

    bool VersionsLoaded() const { return versionsLoaded; }
    bool VersionThisOrGreater() const { return versionThisOrGreater; }

    // The stored list, then a request for the server's.
    void LoadVersions();
    // A reply to "user/get_versions": a table whose "result" is a list is stored, read and
    // reported; anything else changes nothing.
    void OnVersionsReply(const Value& reply);

    // The oldest version among this platform's records, starting from the running one (so never
    // newer than it), compared component by component; as text and as the number without dots.
    std::string GetMinVersionText() const;
    int32_t GetMinVersion() const { return AppVersion::IntVersion(GetMinVersionText()); }
    bool CheckVersionThisOrGreater() const;

    void FillVersions(const ArrayList& records);
    void SaveVersions(const ListPtr& records);
    void LoadSavedVersions();
    void VersionMetrics();

    // "VersionRegistred" + the running version number in "user-prefs"; the setter saves.
    bool VersionRegistred() const;
    void SetVersionRegistred(bool value);
};

}  // namespace BookStore
