#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace BookServer {

// What the development server keeps between runs, in one SQLite file: accounts, private
// preferences, favourites, uploaded events, version records and rate records. One connection,
// used by one request at a time (the server's handlers run on several threads).
class ServerDatabase {
public:
    struct Account {
        int64_t id = 0;
        std::string userKey;
        std::string email;
        std::string deviceId;
        int32_t partnerId = 0;
        bool hasPassword = false;
    };
    struct Event {
        int64_t id = 0;
        int64_t received = 0;  // Unix seconds
        int64_t accountId = 0;
        std::string platform, store, name;
        std::string json;  // the event record as JSON text
    };
    struct Version {
        std::string platform, version, deviceId;
    };

    ~ServerDatabase();
    // nullptr (reason in error) when the file cannot be opened or set up.
    static std::unique_ptr<ServerDatabase> Open(const std::string& path, std::string* error = nullptr);

    // A new anonymous account for the device.
    Account CreateAccount(const std::string& deviceId);
    std::optional<Account> FindByKey(const std::string& userKey);
    std::optional<Account> FindByEmail(const std::string& email);
    std::optional<Account> FindBySocial(const std::string& service, const std::string& socialId);
    bool CheckPassword(int64_t accountId, const std::string& password);
    void SetEmailAndPassword(int64_t accountId, const std::string& email, const std::string& password);
    void SetEmail(int64_t accountId, const std::string& email);
    void SetPassword(int64_t accountId, const std::string& password);
    void LinkSocial(int64_t accountId, const std::string& service, const std::string& socialId);

    void SetPreference(int64_t accountId, const std::string& name, const std::string& json);
    std::optional<std::string> Preference(int64_t accountId, const std::string& name);
    void SetFavourite(int64_t accountId, const std::string& book, bool favourite);
    std::vector<std::string> Favourites(int64_t accountId);

    void AddEvent(int64_t accountId, const std::string& platform, const std::string& store, const std::string& name,
                  const std::string& json);
    std::vector<Event> Events();

    void AddVersion(int64_t accountId, const std::string& platform, const std::string& version, const std::string& deviceId);
    std::vector<Version> Versions(int64_t accountId);

    void AddRate(const std::string& deviceId, const std::string& platform, const std::string& store);
    std::vector<int64_t> Rates(const std::string& deviceId, const std::string& platform, const std::string& store);

private:
    explicit ServerDatabase(sqlite3* db) : db_(db) {}
    class Statement;
    std::optional<Account> FindAccount(const std::string& where, const std::vector<std::string>& values);

    sqlite3* db_;
    std::mutex mutex_;
};

}  // namespace BookServer
