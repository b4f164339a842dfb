#pragma once

#include <memory>
#include <string>

#include "foundation/prefs/Prefs.h"
#include "player/BaseBehaviour.h"

namespace ViziVuzuza {

// The player's base: a persistent settings store for the open book, "app-" + the book's uuid,
// or "book-player" for a book without one. It is saved when the application pauses, when it is
// closed and when the behaviour goes; a store nobody changed writes nothing.
class SettingsBehaviour : public BaseBehaviour {
public:
    static constexpr const char* DefaultStoreId = "book-player";

    std::shared_ptr<Prefs::Data> settings;  // none while closed

    // The store of a record: "app-" + its non-empty "uuid", else "book-player".
    static std::string StoreIdFor(const TablePtr& record);

    // Opens the store of the record held now, then builds as any book object does.
    void Initialize() override;
    // Saves and drops the store.
    virtual void UnloadSettings();
    // Makes the store of `record` the open one. The store open before is saved first when it is
    // another; the same store stays open as it is.
    void OpenSettings(const TablePtr& record);
    // Writes the store when it changed; false when the write failed.
    bool SaveSettings();

    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;
};

}  // namespace ViziVuzuza
