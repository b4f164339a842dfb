#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "foundation/data/Value.h"
#include "store/AppVersions.h"

namespace BookStore {

class UserPreferences;

// The one client of the book server. Every call travels in a batch: a BOR list of JSON-RPC 2.0
// calls POSTed to the base address + "/api/bookstore.bor" with exactly the headers "X-AccessKey",
// "X-Accept-Language" and, for keyed calls, "X-UserKey". A batch runs as a routine on this
// behaviour, one step a frame, and gives up after `timeout` seconds of frame time. Start-up
// registers the device when it has no user key (again, with growing pauses, until it has one),
// fetches the catalogue delta and the server time, then the version records. While enabled, the
// upload loop drains the analytics queue, one "events/bulk" batch at a time.
class AccountManager : public engine::Behaviour {
public:
    enum class SyncEventsStatus { Idle = 0, WaitingForServerResponse = 1, WaitingForNextRequest = 2 };
    using OnReply = std::function<void(const Value&)>;
    using OnError = std::function<void(const std::string&)>;
    using OnText = std::function<void(const std::string& text, bool success)>;
    using OnSuccess = std::function<void(bool success)>;

    static constexpr const char* kConnectionError = "connection_error";
    // The upload loop's pauses (seconds of frame time).
    static constexpr float kNextRequestPause = 2.0f;
    static constexpr float kResendAfter = 15.0f;
    // Registration retries: the first pause, doubled after each failure up to the last.
    static constexpr float kFirstRegisterPause = 2.0f;
    static constexpr float kLongestRegisterPause = 120.0f;

    AccountManager();
    ~AccountManager() override;

    static AccountManager* instance;

    std::string url;        // base address + "/api/bookstore"; empty until Initialize
    std::string storeName;
    std::string platform;
    UserPreferences* userPreferences = nullptr;  // the scene's; UserPreferences::instance when unset
    AppVersions appVersions;
    SyncEventsStatus syncEventsStatus = SyncEventsStatus::Idle;
    float waitForResponseTimer = 0.0f;
    std::string mobile_access_key;
    int32_t id = 0;
    float timeout = 10.0f;

    // One batch. params[i] belongs to methods[i]; a missing or null entry sends empty parameters.
    // onComplete gets the decoded reply (null for an empty body); onError gets "connection_error".
    // When ids is given it receives the ids the calls were given, once the batch is built.
    engine::Routine SendDataRequest(std::vector<std::string> methods, std::vector<TablePtr> params, bool withUser_key,
                                    OnReply onComplete, OnError onError, std::shared_ptr<std::vector<int32_t>> ids = nullptr);
    // Starts SendDataRequest on this behaviour.
    void SendDataRequestToServer(std::vector<std::string> methods, std::vector<TablePtr> params, bool withUser_key, OnReply onComplete,
                                 OnError onError, std::shared_ptr<std::vector<int32_t>> ids = nullptr);

    void Initialize(OnSuccess onComplete);

    // The calls (their replies update UserPreferences).
    void Mobile_Register(std::function<void()> onComplete);
    void GetAllData(OnSuccess onComplete);
    void SignIn(const std::string& email, const std::string& password, OnText onComplete);
    void SignUp(const std::string& email, const std::string& password, OnText onComplete);
    void SocialSignIn(const std::string& service, const std::string& socialID, const std::string& name, const std::string& email,
                      OnText onComplete);
    void Logout(OnSuccess onComplete);
    void ForgotPassword(const std::string& email, OnText onComplete);
    void ChangeEmail(const std::string& new_email, const std::string& password, OnText onComplete);
    void ChangePassword(const std::string& password, const std::string& new_password, OnText onComplete);
    void SetPreferences(TablePtr data, const std::string& propertyName, OnSuccess onComplete);
    void SetPreferences(TablePtr data, OnSuccess onComplete) { SetPreferences(std::move(data), "private", std::move(onComplete)); }
    void SetFavorite(const std::string& bookId, bool favorite, OnText onComplete);
    void GetBookLink(const std::string& bookId, OnText onComplete);
    void GetRateHistory(std::function<void(ListPtr)> onComplete);
    void CreateRate();

    // One readable message from an error's "data" table.
    static std::string ParseErrorHash(const TablePtr& table);
    static bool IsValidEmail(const std::string* email);
    static bool IsValidEmail(const std::string& email) { return IsValidEmail(&email); }
    static std::string EscapeURL(const std::string& url);

    // Whether an "events/bulk" batch is on its way now (the upload loop never sends a second one).
    bool uploadPending() const { return uploadPending_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    UserPreferences& User() const;
    engine::Routine SyncEvents();
    engine::Routine InitializeRoutine(OnSuccess onComplete);
    // Registration, repeated with growing pauses until a user key is stored.
    engine::Routine RegisterUntilKeyed();
    void Send(const std::string& method, TablePtr params, bool withUserKey, OnReply onComplete, OnError onError = nullptr);
    // Stores an account result: false (nothing stored) when it has no usable user key.
    bool StoreAccount(const Hashtable& result, bool storeEmail);
    // The account calls' shared reply handling: on a result, store it in `store` order, fetch the
    // catalogue delta, then report and load versions.
    void AccountCall(const std::string& method, TablePtr params, const std::string& event, TablePtr eventParams,
                     std::function<bool(const Hashtable&)> store, bool codeFallback, OnText onComplete);

    int syncLoop_ = 0;
    bool uploadPending_ = false;
};

}  // namespace BookStore
