#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/input/Screen.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/net/Reachability.h"
#include "engine/platform/Localization.h"
#include "foundation/data/Value.h"
#include "foundation/prefs/Prefs.h"
#include "store/Preferences.h"
#include "store/UserPreferences.h"
#include "store/structure/Data.h"
#include "tests/foundation/data/TreeBuilders.h"
#include "testing/servers/TempFolder.h"

namespace StoreTest {

// Fresh data and cache folders, a stepped engine, a clock the test moves, the eight UI languages
// in the localization package, and the shell's user managers on one entity, as the shell's scene
// creates them. Restart() ends the managers (saving as on quit) and makes new ones over the same
// folders, as the next start of the application does.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Instance().Reset();
        data = temp / "data";
        cache = temp / "cache";
        std::filesystem::create_directories(cache);
        engine::Paths::SetPersistentDataPath(data);
        engine::Paths::SetTemporaryCachePath(cache);
        Prefs::ForgetDefault();
        engine::Localization::Reset();
        for (const char* name : {"English", "Russian", "German", "Italian", "Spanish", "Portuguese", "French", "Korean"})
            engine::Localization::AddLanguage(name);
        now = 1700000000;
        BookStore::UserPreferences::SetClock([this] { return now; });
        BookStore::UserPreferences::bookId = "book-test";
        engine::Screen::Reset();
        BookStore::Structure::Data::ForgetRetinaSuffix();
        engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        engine::Engine::Instance().Reset();
        BookStore::UserPreferences::SetClock(nullptr);
        BookStore::UserPreferences::bookId.clear();
        engine::Localization::Reset();
        engine::Reachability::SetOverride(std::nullopt);
        engine::Files::SetBeforeRenameHook(nullptr);
        engine::Screen::Reset();
        BookStore::Structure::Data::ForgetRetinaSuffix();
        Prefs::ForgetDefault();
        engine::Paths::Reset();
    }

    BookStore::UserPreferences& Start() {
        shell = engine::Entity::Create("shell");
        user = shell->AddBehaviour<BookStore::UserPreferences>();
        preferences = shell->AddBehaviour<BookStore::Preferences>();
        engine::Engine::Instance().Step(0.02f);  // Start
        return *user;
    }
    BookStore::UserPreferences& Restart() {
        engine::Engine::Instance().Reset();
        Prefs::ForgetDefault();
        return Start();
    }

    // What a store holds on disk now (a store opened anew from its file).
    std::shared_ptr<Prefs::Data> OnDisk(const std::string& id) { return Prefs::Load(id); }
    // The events queued on disk or in memory, by name, in queue order.
    std::vector<std::string> QueuedNames() const {
        std::vector<std::string> names;
        for (const auto& entry : *user->prefsToSync) names.push_back(entry.value.AsTable()->Get("event")->AsString());
        return names;
    }
    // The queued records named `name`, in queue order.
    std::vector<TablePtr> Queued(const std::string& name) const {
        std::vector<TablePtr> out;
        for (const auto& entry : *user->prefsToSync)
            if (entry.value.AsTable()->Get("event")->AsString() == name) out.push_back(entry.value.AsTable());
        return out;
    }

    pbtest::TempFolder temp{"store-test"};
    std::string data, cache;
    int64_t now = 0;
    engine::Entity* shell = nullptr;
    BookStore::UserPreferences* user = nullptr;
    BookStore::Preferences* preferences = nullptr;
};

}  // namespace StoreTest
