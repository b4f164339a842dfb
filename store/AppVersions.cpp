/*
 * Keeps the list of version records and derives from it whether this platform has a record older
 * than the running version. Stored records and server replies both pass through FillVersions,
 * which rebuilds the list and the versionThisOrGreater flag together. A usable reply is also saved
 * and opens the second half of VersionMetrics, which reports the result. All saved state sits
 * behind UserPreferences::instance, which is dereferenced unchecked and so must exist before these
 * methods run.
 */
#include "store/AppVersions.h"

#include "engine/core/Log.h"
#include "foundation/misc/NDebug.h"
#include "store/Misc.h"
#include "store/ShellPlatform.h"
#include "store/UserPreferences.h"

namespace BookStore {
namespace {

Prefs::Data& UserStore() { return *UserPreferences::instance->prefs; }

}  // namespace

AppVersions::AppVersions()
    : current_platform(ShellPlatform::PlatformWord()), appVersionText(ShellPlatform::ApplicationVersion()) {}

void AppVersions::LoadVersions() {
    LoadSavedVersions();
    // Without a sender the stored list stays in use and versionsLoaded remains false.
    if (!sendRequest) return;
    // The callback captures this object by raw pointer, so the object must outlive a pending
    // request.
    sendRequest("user/get_versions", nullptr, true, [this](const Value& reply) { OnVersionsReply(reply); });
}

void AppVersions::OnVersionsReply(const Value& reply) {
    const TablePtr& table = reply.AsTable();
    const Value* result = table ? table->Get("result") : nullptr;
    if (!result || !result->IsList()) return;
    SaveVersions(result->AsList());
    FillVersions(*result->AsList());
    // Must be set before the call below, which otherwise returns before the per-version events.
    versionsLoaded = true;
    VersionMetrics();
}

void AppVersions::LoadSavedVersions() {
    if (!UserStore().HasKey("AppVersions")) return;
    const Value stored = UserStore().Get("AppVersions");
    // A stored value of another type counts as an empty list, which leaves versionThisOrGreater
    // true.
    FillVersions(stored.IsList() ? *stored.AsList() : ArrayList());
}

void AppVersions::SaveVersions(const ListPtr& records) {
    UserStore().Set("AppVersions", Value(records));
    UserStore().Save();
}

void AppVersions::FillVersions(const ArrayList& records) {
    list.clear();
    for (const Value& item : records)
        if (const TablePtr& t = item.AsTable()) list.emplace_back(*t);
    // Reads the list just built, so it has to come last.
    versionThisOrGreater = CheckVersionThisOrGreater();
}

std::string AppVersions::GetMinVersionText() const {
    std::string lowest = appVersionText;
    for (const AppVersion& record : list)
        if (record.platform == current_platform && AppVersion::CompareVersions(record.version, lowest) < 0)
            lowest = record.version;
    return lowest;
}

bool AppVersions::CheckVersionThisOrGreater() const {
    // The minimum starts at the running version and can only go down, so this holds only when no
    // older record exists for this platform. Running 1.2.0 with a 1.1.0 record gives false; with
    // just a 1.3.0 record the minimum stays 1.2.0 and the result is true.
    return AppVersion::CompareVersions(GetMinVersionText(), appVersionText) >= 0;
}

void AppVersions::VersionMetrics() {
    if (!Misc::Misc::InternetAvailable()) return;
    UserPreferences& user = *UserPreferences::instance;
    if (user.UserM4Updated() && !UserStore().HasKey("UserM4UpdatedEvent")) {
        user.SendEvent("UserM4Updated");
        UserStore().Set("UserM4UpdatedEvent", true);
        UserStore().Save();
        engine::Log::Info("UserM4UpdatedEvent");
    }
    if (!versionsLoaded) return;
    // The version number is part of the key, so each version keeps its own answer: 1.0.5 uses
    // "user_isNewSet_105".
    const std::string k = "user_isNewSet_" + std::to_string(app_version());
    const bool isNew = CheckVersionThisOrGreater();
    auto params = [&] {
        auto p = std::make_shared<Hashtable>();
        p->Set("CurrentAppVersion", app_version());
        p->Set("MinVersion", GetMinVersion());
        return p;
    };
    // Nothing is stored before a user key exists, so a later call can still send the first report.
    if (user.userKey().empty()) return;
    if (!UserStore().HasKey(k)) {
        user.SendEvent(isNew ? "user_isNew" : "user_notNew", params());
        UserStore().Set(k, isNew);
        UserStore().Save();
        NDebug::Log(std::string("versionThisOrGreater1") + (isNew ? "True" : "False"));
        return;
    }
    const bool stored = UserStore().Get<bool>(k, true);
    // After the first report, only a changed answer sends another event.
    if (stored == isNew) return;
    user.SendEvent(isNew ? "user_change_to_isNew" : "user_change_to_notNew", params());
    UserStore().Set(k, isNew);
    UserStore().Save();
    engine::Log::Info(std::string("versionThisOrGreater2") + (isNew ? "True" : "False") + "  == " + (stored ? "True" : "False"));
}

bool AppVersions::VersionRegistred() const {
    return UserStore().Get<bool>("VersionRegistred" + std::to_string(app_version()), false);
}

void AppVersions::SetVersionRegistred(bool value) {
    UserStore().Set("VersionRegistred" + std::to_string(app_version()), value);
    UserStore().Save();
}

}  // namespace BookStore
