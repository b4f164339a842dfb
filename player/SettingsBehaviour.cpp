/*
 * Keeps one settings store open at a time: the id derived from the record decides whether the
 * current store stays, and an outgoing store is saved before its pointer is replaced.
 */
#include "player/SettingsBehaviour.h"

#include "foundation/data/HashtableExtensions.h"

namespace ViziVuzuza {

std::string SettingsBehaviour::StoreIdFor(const TablePtr& record) {
    if (record) {
        const std::string uuid = HashtableExtensions::GetString(*record, "uuid");
        if (!uuid.empty()) return "app-" + uuid;
    }
    return DefaultStoreId;
}

void SettingsBehaviour::Initialize() {
    // Must come before the base call, so that whatever the base builds can already read settings.
    OpenSettings(data);
    BaseBehaviour::Initialize();
}

void SettingsBehaviour::OpenSettings(const TablePtr& record) {
    const std::string id = StoreIdFor(record);
    if (settings && settings->id() == id) return;
    SaveSettings();
    settings = Prefs::Load(id, false);
}

bool SettingsBehaviour::SaveSettings() { return settings ? settings->Save() : true; }

void SettingsBehaviour::UnloadSettings() {
    SaveSettings();
    settings = nullptr;
}

void SettingsBehaviour::OnApplicationPause(bool paused) {
    if (paused) SaveSettings();
}

void SettingsBehaviour::OnDestroy() { SaveSettings(); }

}  // namespace ViziVuzuza
