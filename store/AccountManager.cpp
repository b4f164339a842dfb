/*
 * Speaks to the book server in batches of JSON-RPC 2.0 calls packed as BOR, and keeps the account
 * it gets back in the user preferences. A call passes from Send through SendDataRequestToServer
 * into the SendDataRequest routine, which waits for the address and, if needed, the user key
 * before it posts. Initialize supplies the address, so requests made earlier wait for it. The
 * sign-in calls share AccountCall, which stores the account and then fetches the data again.
 * Beside them the SyncEvents loop uploads recorded events for as long as the manager is enabled.
 */
#include "store/AccountManager.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Localization.h"
#include "foundation/data/BOR.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/JSON.h"
#include "foundation/misc/NDebug.h"
#include "store/Misc.h"
#include "store/ShellPlatform.h"
#include "store/StoreSettings.h"
#include "store/SyncEventsBatch.h"
#include "store/UserPreferences.h"

namespace BookStore {

AccountManager* AccountManager::instance = nullptr;

namespace {

TablePtr Params(std::initializer_list<std::pair<const char*, Value>> fields) {
    auto table = std::make_shared<Hashtable>();
    for (const auto& [name, value] : fields) table->Set(name, value);
    return table;
}

// The reply's table, or null for a reply of another form.
TablePtr ReplyTable(const Value& reply) { return reply.IsTable() ? reply.AsTable() : nullptr; }

// ErrorOf and DataOf both accept null and return null for a field of another form, so they can be
// chained without checks between them.
TablePtr ErrorOf(const TablePtr& reply) {
    const Value* error = reply ? reply->Get("error") : nullptr;
    return error && error->IsTable() ? error->AsTable() : nullptr;
}

TablePtr DataOf(const TablePtr& error) {
    const Value* data = error ? error->Get("data") : nullptr;
    return data && data->IsTable() ? data->AsTable() : nullptr;
}

// A value that cannot be encoded becomes an empty text.
std::string JsonText(const Value& value) { return JSON::JsonEncode(value).ValueOr(""); }

std::string TimedOut() { return engine::Localization::Translate("error_request_time_out"); }

}  // namespace

AccountManager::AccountManager() { appVersions.appVersionText = ShellPlatform::ApplicationVersion(); }

AccountManager::~AccountManager() {
    // Another manager may have become the instance since; its pointer must not be cleared.
    if (instance == this) instance = nullptr;
}

void AccountManager::Awake() {
    instance = this;
    platform = ShellPlatform::PlatformWord();
    mobile_access_key = StoreSettings::AccessKey();
    appVersions.current_platform = platform;
    // Gives appVersions the same way to the server as the account calls. No onError is passed on,
    // so after a failed request its onComplete is not called.
    appVersions.sendRequest = [this](const std::string& method, TablePtr params, bool withUserKey, std::function<void(const Value&)> onComplete) {
        Send(method, std::move(params), withUserKey, std::move(onComplete));
    };
}

void AccountManager::OnEnable() {
    // The loop's state lives in the fields, so a loop started again goes on where the last stopped.
    syncLoop_ = StartRoutine(SyncEvents());
}

void AccountManager::OnDisable() {
    if (syncLoop_) StopRoutine(syncLoop_);
    // Clearing the id keeps a second OnDisable from stopping the routine again.
    syncLoop_ = 0;
}

void AccountManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Preferences set on this object win over the shared instance. One of the two has to exist before
// the first call, since the result is a reference.
UserPreferences& AccountManager::User() const { return userPreferences ? *userPreferences : *UserPreferences::instance; }

// Posts the methods as one batch, params[i] belonging to methods[i]; a missing or null entry sends
// an empty table. The arguments are taken by value because the routine goes on over many frames
// after its caller has returned. Trouble with the transport or the encoding ends in onError, while
// an error reported by the server inside a readable reply still goes to onComplete, so each reply
// handler has to look for "error" itself.
engine::Routine AccountManager::SendDataRequest(std::vector<std::string> methods, std::vector<TablePtr> params, bool withUser_key,
                                                OnReply onComplete, OnError onError, std::shared_ptr<std::vector<int32_t>> ids) {
    while (url.empty()) co_await engine::NextFrame{};
    // Tested before the wait for a user key, so an offline request fails at once instead of
    // waiting for a registration that needs the network too.
    if (!Misc::Misc::InternetAvailable()) {
        if (onError) onError(kConnectionError);
        co_return;
    }
    while (withUser_key && User().userKey().empty()) co_await engine::NextFrame{};

    auto calls = std::make_shared<ArrayList>();
    std::string names;
    for (size_t i = 0; i < methods.size(); ++i) {
        // The caller's table stays unchanged, and keys that are not strings are turned into text
        // for the copy.
        auto copy = std::make_shared<Hashtable>();
        if (i < params.size() && params[i]) {
            for (const auto& entry : *params[i]) copy->Set(entry.key.IsString() ? entry.key.AsString() : entry.key.ToText(), entry.value);
        }
        auto call = std::make_shared<Hashtable>();
        call->Set("params", Value(copy));
        call->Set("jsonrpc", "2.0");
        // The counter runs on from batch to batch, so a late reply cannot be taken for one to a
        // newer call. With id at 7, a batch of two gets 8 and 9.
        call->Set("id", ++id);
        call->Set("method", methods[i]);
        // Filled before anything is sent, so the caller's reply handler can match responses to its
        // calls.
        if (ids) ids->push_back(id);
        calls->Add(Value(call));
        names += methods[i] + ", ";
    }
    EncodeResult body = BOR::Encode(Value(calls));
    if (!body) {
        NDebug::Log(names + " / Error: the calls cannot be encoded (" + body.Message() + ")");
        if (onError) onError(kConnectionError);
        co_return;
    }

    // The format is chosen by the ending: the base address with ".bor" appended.
    auto request = engine::WebRequest::Post(url + ".bor", std::move(body.value), "");
    // Exactly the book server's headers: none of libcurl's own.
    request->OmitDefaultHeader("Content-Type");
    request->OmitDefaultHeader("Accept");
    request->OmitDefaultHeader("User-Agent");
    request->SetRequestHeader("X-AccessKey", mobile_access_key);
    request->SetRequestHeader("X-Accept-Language", User().LanguageCode());
    // Read only now, after the wait above, so the header carries the key that a registration has
    // just stored.
    if (withUser_key) request->SetRequestHeader("X-UserKey", User().userKey());
    if (!StoreSettings::CaBundle().empty()) request->SetCaBundle(StoreSettings::CaBundle());
    // The time limit is kept here: the loop below gives up after timeout seconds even if the
    // request never reports an end.
    const double sendTime = engine::Time::timeAsDouble();
    request->Send();
    while (!request->isDone() && engine::Time::timeAsDouble() - sendTime < double(timeout)) co_await engine::NextFrame{};

    // Covers both a request that ran out of time and one that ended with an error; only the second
    // has an error text of its own to log.
    if (!request->isDone() || request->isError()) {
        NDebug::Log(names + " / Error: " + (request->isDone() ? request->error() : "no reply in time"));
        // The request is let go before the callback runs, so nothing of it is held while the
        // callback starts further calls.
        request.reset();
        if (onError) onError(kConnectionError);
        co_return;
    }
    // Decoding has to come before the reset, because the bytes are read from the request.
    const DecodeResult reply = BOR::Decode(request->data());
    request.reset();
    if (!reply) {
        // Bytes that are not a reply are no answer at all.
        NDebug::Log(names + " / Error: the reply is not readable (" + reply.Message() + ")");
        if (onError) onError(kConnectionError);
        co_return;
    }
    NDebug::Log(names + " / SendDataRequest_result: ");
    if (onComplete) onComplete(reply.value);
}

void AccountManager::SendDataRequestToServer(std::vector<std::string> methods, std::vector<TablePtr> params, bool withUser_key,
                                             OnReply onComplete, OnError onError, std::shared_ptr<std::vector<int32_t>> ids) {
    // Returns without waiting for the reply; the outcome comes through the callbacks.
    StartRoutine(SendDataRequest(std::move(methods), std::move(params), withUser_key, std::move(onComplete), std::move(onError), std::move(ids)));
}

// A batch of one. The handlers of such calls read the reply as a table, whereas GetAllData, with
// two calls, expects a list.
void AccountManager::Send(const std::string& method, TablePtr params, bool withUserKey, OnReply onComplete, OnError onError) {
    SendDataRequestToServer({method}, {std::move(params)}, withUserKey, std::move(onComplete), std::move(onError));
}

// ---- start-up ----

void AccountManager::Initialize(OnSuccess onComplete) { StartRoutine(InitializeRoutine(std::move(onComplete))); }

// Tries until the preferences hold a user key. The key is the test because Mobile_Register calls
// back after a failure as well. The pause doubles after each failed try up to
// kLongestRegisterPause: a first pause of p is followed by 2p and 4p.
engine::Routine AccountManager::RegisterUntilKeyed() {
    float pause = kFirstRegisterPause;
    while (User().userKey().empty()) {
        bool ended = false;
        // The reference to a local is valid because the routine stays in the loop below, and so
        // keeps its variables, until the callback has run.
        Mobile_Register([&ended] { ended = true; });
        while (!ended) co_await engine::NextFrame{};
        if (!User().userKey().empty()) break;
        NDebug::Log("Registration failed; trying again in " + std::to_string(int(pause)) + " s");
        co_await engine::Seconds{pause};
        pause = std::min(pause * 2.0f, kLongestRegisterPause);
    }
}

// The steps depend on each other: requests wait for the address, and GetAllData needs a user key,
// so the address comes first, then the registration if there is no key yet, then the data.
engine::Routine AccountManager::InitializeRoutine(OnSuccess onComplete) {
    // Requests already waiting for an address go on once this is set.
    url = StoreSettings::Url() + "/api/bookstore";
    storeName = StoreSettings::StoreName();
    if (User().userKey().empty()) {
        co_await RegisterUntilKeyed();
    } else {
        NDebug::Log("UserID" + User().UserID());
    }
    bool ended = false, success = false;
    // Captures by reference for the same reason as in RegisterUntilKeyed: the wait below outlasts
    // the callback.
    GetAllData([&](bool ok) {
        ended = true;
        success = ok;
    });
    while (!ended) co_await engine::NextFrame{};
    // The caller hears the result before the versions are loaded, and they are loaded even when
    // the data could not be fetched.
    if (onComplete) onComplete(success);
    appVersions.LoadVersions();
}

// ---- the upload loop ----

engine::Routine AccountManager::SyncEvents() {
    while (User().userKey().empty()) co_await engine::NextFrame{};
    // Each round takes a batch, sends it and waits. A reply moves the state to
    // WaitingForNextRequest, which pauses before the next batch. A failure leaves the state
    // waiting for a response, so the next try comes once the timer has reached kResendAfter.
    for (;;) {
        if (syncEventsStatus == SyncEventsStatus::WaitingForNextRequest) co_await engine::Seconds{kNextRequestPause};
        // Waiting for a reply: a batch is sent again only after kResendAfter and only once the
        // last one has ended (its reply or its failure), so one batch is never on its way twice.
        if (syncEventsStatus == SyncEventsStatus::WaitingForServerResponse && (waitForResponseTimer < kResendAfter || uploadPending_)) {
            // Counts from the zero set at the last send.
            waitForResponseTimer += engine::Time::deltaTime();
            co_await engine::NextFrame{};
            continue;
        }
        // Shared with the reply handler, which needs the batch to know which events it carried,
        // although the loop's own pointer is gone by then.
        auto batch = std::make_shared<SyncEventsBatch>(SyncEventsBatch::Take(User()));
        // With nothing to send or no network the state stays as it is, and a later round looks
        // again.
        if (!batch->Empty() && Misc::Misc::InternetAvailable()) {
            // Set before the send, so that a failure reported at once is not overwritten by it.
            uploadPending_ = true;
            auto ended = [this] { uploadPending_ = false; };
            SendDataRequestToServer(
                {"events/bulk"}, {batch->RequestParams(UserPreferences::UnixTimeNow(), platform, storeName)}, true,
                [this, batch, ended](const Value& reply) {
                    ended();
                    syncEventsStatus = SyncEventsStatus::WaitingForNextRequest;
                    // Only a result for this very batch removes its events.
                    batch->HandleReply(reply, User());
                },
                [ended](const std::string&) { ended(); });
            waitForResponseTimer = 0.0f;
            syncEventsStatus = SyncEventsStatus::WaitingForServerResponse;
        }
        co_await engine::NextFrame{};
    }
}

// ---- error texts ----

std::string AccountManager::ParseErrorHash(const TablePtr& table) {
    // Joins the known fields in the fixed order of the list, each but "message" on a new line
    // behind its name. With "email" as "is taken" and "password" as "is short" the result has two
    // lines, "email is taken" and "password is short". Fields not in the list are left out.
    if (!table) return "";
    std::string text;
    for (const char* field : {"email", "new_email", "password", "new_password", "locale", "login", "verification_key", "message"}) {
        const Value* value = table->Get(field);
        if (!value) continue;
        const std::string name = field;
        if (name != "message") text += "\n" + name + " ";
        if (value->IsString()) {
            text += value->AsString();
        } else if (value->IsList() && value->AsList()->Count() > 1) {
            // A list holds a pattern and its argument: "at least %s letters" with "6" becomes "at
            // least 6 letters". Entries after the second are not used.
            const ArrayList& list = *value->AsList();
            std::string pattern = list[0].IsString() ? list[0].AsString() : list[0].ToText();
            const std::string argument = list[1].IsString() ? list[1].AsString() : list[1].ToText();
            // The search goes on behind the inserted argument, so an argument that itself contains
            // "%s" cannot keep the loop running for ever.
            for (size_t at = pattern.find("%s"); at != std::string::npos; at = pattern.find("%s", at + argument.size()))
                pattern.replace(at, 2, argument);
            text += pattern;
        }
    }
    // Removes the line break the first named field put in front; a text of blanks only becomes
    // empty.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool AccountManager::IsValidEmail(const std::string* email) {
    if (!email) return false;
    static const std::regex pattern(
        R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)");
    return std::regex_match(*email, pattern);
}

std::string AccountManager::EscapeURL(const std::string& url) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Bytes are read unsigned, because isalnum must not get a negative value and the shifts below
    // must give an index from 0 to 15.
    for (unsigned char c : url) {
        if (std::isalnum(c) || std::string_view("'()*+,-.!\"_").find(char(c)) != std::string_view::npos || c == 127) {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High half first, then low: "/" is 0x2F and becomes "%2F", so "a b/c" comes out as
            // "a+b%2Fc".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// ---- the calls ----

bool AccountManager::StoreAccount(const Hashtable& result, bool storeEmail) {
    const Value* key = result.Get("user_key");
    // The user id is made from the key's first two characters: a shorter key is no account.
    if (!key || !key->IsString() || key->AsString().size() < 2) return false;
    // Nothing has been written up to here, so a refused result leaves the preferences as they
    // were.
    UserPreferences& user = User();
    user.SetUserKey(key->AsString());
    const Value* userId = result.Get("user_id");
    // User id 42 with a key starting "ab" is kept as "42@ab"; without a user id it is just "@ab".
    user.SetUserID((userId ? (userId->IsString() ? userId->AsString() : userId->ToText()) : std::string()) + "@" + key->AsString().substr(0, 2));
    // Only the registration takes the email from the reply, and there an empty one means not
    // signed in. Without an email field both settings stay as they are. The sign-in calls pass
    // false and set the signed-in state themselves.
    if (storeEmail) {
        if (const Value* email = result.Get("email"); email && email->IsString()) {
            user.SetUserEmail(email->AsString());
            user.SetIsSignedIn(!email->AsString().empty());
        }
    }
    return true;
}

// Asks the server for an account for this device, without a user key since this is the call that
// obtains one. onComplete runs after success and failure alike; whoever needs to know looks at the
// stored key.
void AccountManager::Mobile_Register(std::function<void()> onComplete) {
    UserPreferences& user = User();
    auto params = Params({{"store", Value(storeName)},
                          {"platform", Value(platform)},
                          {"deviceid", Value(user.GetDeviceID())},
                          {"version", Value(std::to_string(appVersions.app_version()))},
                          {"merge", Value(true)}});
    Send("user/mobile_register", params, false,
        [this, onComplete](const Value& reply) {
            const TablePtr table = ReplyTable(reply);
            // A reply that carries an error counts as having no result, even if it has one.
            const Value* result = table && !table->Contains("error") ? table->Get("result") : nullptr;
            if (result && result->IsTable() && StoreAccount(*result->AsTable(), true)) {
                // The sync time belongs to the previous account's data; with 0 the next GetAllData
                // sends timestamp 0.
                User().SetServerSyncTime(0);
                if (result->AsTable()->Contains("partner_id"))
                    User().SetPartnerID(HashtableExtensions::GetInt(*result->AsTable(), "partner_id", 0));
            }
            if (onComplete) onComplete();
        },
        [onComplete](const std::string&) {
            if (onComplete) onComplete();
        });
}

// Asks for the books and the server time in one batch. The time that comes back is stored and sent
// as the timestamp of the next call. The id list is shared because SendDataRequest fills it and
// the handler reads it later. Success means only that the reply was a list: an error in a single
// response is logged and does not turn the result to false.
void AccountManager::GetAllData(OnSuccess onComplete) {
    auto ids = std::make_shared<std::vector<int32_t>>();
    SendDataRequestToServer(
        {"book/all", "misc/server_time"}, {Params({{"timestamp", Value(User().serverSyncTime())}}), nullptr}, true,
        [this, ids, onComplete](const Value& reply) {
            if (!reply.IsList()) {
                if (onComplete) onComplete(false);
                return;
            }
            // The server time is the response to the id this batch gave "misc/server_time".
            const int32_t timeId = ids->size() == 2 ? (*ids)[1] : -1;
            // Responses are matched by id and not by position, as JSON-RPC lets a server answer a
            // batch in any order.
            for (const Value& response : *reply.AsList()) {
                const TablePtr table = ReplyTable(response);
                if (!table) continue;
                const int32_t responseId = HashtableExtensions::GetInt(*table, "id", 0);
                if (const TablePtr error = ErrorOf(table)) {
                    const Value* message = error->Get("message");
                    NDebug::Log("ID: " + std::to_string(responseId) + ". Error: " + JsonText(message ? *message : Value()));
                    // The other responses of the batch are still read.
                    continue;
                }
                if (responseId == timeId && table->Contains("result"))
                    User().SetServerSyncTime(HashtableExtensions::GetInt(*table, "result", 0));
            }
            if (onComplete) onComplete(true);
        },
        [onComplete](const std::string&) {
            if (onComplete) onComplete(false);
        },
        ids);
}

// The common course of the three sign-in calls. store puts the result into the preferences and
// returns false if it holds no account, which is reported as a connection error. After a stored
// account the data is fetched again, and only then does onComplete get an empty text and true.
void AccountManager::AccountCall(const std::string& method, TablePtr params, const std::string& event, TablePtr eventParams,
                                 std::function<bool(const Hashtable&)> store, bool codeFallback, OnText onComplete) {
    Send(method, std::move(params), true,
        [this, event, eventParams, store, codeFallback, onComplete](const Value& reply) {
            const TablePtr table = ReplyTable(reply);
            if (!table) {
                if (onComplete) onComplete(kConnectionError, false);
                return;
            }
            // The field's presence alone makes the reply an error, whatever its form.
            if (const Value* errorValue = table->Get("error")) {
                const TablePtr error = errorValue->IsTable() ? errorValue->AsTable() : nullptr;
                const TablePtr data = DataOf(error);
                std::string text = ParseErrorHash(data);
                // For errors without details: code 401 gives the text "401", and an error that is
                // not a table gives "0".
                if (codeFallback && !data) text = std::to_string(error ? HashtableExtensions::GetInt(*error, "code", 0) : 0);
                if (onComplete) onComplete(text, false);
                return;
            }
            const Value* result = table->Get("result");
            if (!result || !result->IsTable() || !store(*result->AsTable())) {
                if (onComplete) onComplete(kConnectionError, false);
                return;
            }
            // The fetch's own result is ignored, because the account is already stored and the
            // sign-in stands even if the data did not come.
            GetAllData([this, onComplete](bool) {
                if (onComplete) onComplete("", true);
                appVersions.LoadVersions();
            });
            // Comes after store, so the preferences already hold the new account.
            User().SendEvent(event, eventParams);
        },
        [onComplete](const std::string&) {
            // Any failure of the request itself is shown as the translated time-out text, also
            // when the device was offline.
            if (onComplete) onComplete(TimedOut(), false);
        });
}

// On success the email kept is the one passed in, not one from the reply. Errors without details
// come back as their code.
void AccountManager::SignIn(const std::string& email, const std::string& password, OnText onComplete) {
    UserPreferences& user = User();
    auto params = Params({{"email", Value(email)}, {"password", Value(password)}, {"platform", Value(platform)},
                          {"store", Value(storeName)}, {"deviceid", Value(user.GetDeviceID())}, {"merge", Value(true)}});
    AccountCall("user/sign_in", params, "user/signin", nullptr,
                [this, email](const Hashtable& result) {
                    if (!StoreAccount(result, false)) return false;
                    User().SetIsSignedIn(true);
                    User().SetUserEmail(email);
                    User().SetServerSyncTime(0);
                    if (result.Contains("partner_id")) User().SetPartnerID(HashtableExtensions::GetInt(result, "partner_id", 0));
                    return true;
                },
                true, std::move(onComplete));
}

// Runs like SignIn, except that an error without details gives an empty text instead of a code.
void AccountManager::SignUp(const std::string& email, const std::string& password, OnText onComplete) {
    UserPreferences& user = User();
    auto params = Params({{"email", Value(email)}, {"password", Value(password)}, {"platform", Value(platform)},
                          {"store", Value(storeName)}, {"deviceid", Value(user.GetDeviceID())}, {"merge", Value(true)}});
    AccountCall("user/register", params, "user/signup", nullptr,
                [this, email](const Hashtable& result) {
                    if (!StoreAccount(result, false)) return false;
                    User().SetIsSignedIn(true);
                    User().SetServerSyncTime(0);
                    if (result.Contains("partner_id")) User().SetPartnerID(HashtableExtensions::GetInt(result, "partner_id", 0));
                    User().SetUserEmail(email);
                    return true;
                },
                false, std::move(onComplete));
}

void AccountManager::SocialSignIn(const std::string& service, const std::string& socialID, const std::string& name,
                                  const std::string& email, OnText onComplete) {
    UserPreferences& user = User();
    auto params = Params({{"service", Value(service)}, {"socialid", Value(socialID)}, {"platform", Value(platform)}});
    // Email and name are optional: an empty one is left out of the call instead of being sent as
    // an empty text.
    if (!email.empty()) params->Set("email", email);
    if (!name.empty()) params->Set("name", name);
    params->Set("store", storeName);
    params->Set("deviceid", user.GetDeviceID());
    params->Set("merge", true);
    AccountCall("user/mobile_social_sign_in", params, "user/social_signin",
                Params({{"service", Value(service)}, {"socialid", Value(socialID)}}),
                [this](const Hashtable& result) {
                    if (!StoreAccount(result, false)) return false;
                    // Marks the account as a social one on top of being signed in. The stored
                    // email is not touched on this path.
                    User().SetIsSignedWithSocialNetwork(true);
                    User().SetIsSignedIn(true);
                    User().SetServerSyncTime(0);
                    if (result.Contains("partner_id")) User().SetPartnerID(HashtableExtensions::GetInt(result, "partner_id", 0));
                    return true;
                },
                true, std::move(onComplete));
}

// The signed-out state is set before the request and remains if the request fails. Any reply, even
// one with an error, leads to a new registration of the device and then a fresh fetch of the data,
// whose success is what onComplete receives.
void AccountManager::Logout(OnSuccess onComplete) {
    User().SetIsSignedIn(false);
    User().SetIsSignedWithSocialNetwork(false);
    Send("user/sign_out", nullptr, true,
        [this, onComplete](const Value&) {
            Mobile_Register([this, onComplete] {
                // Set again here because Mobile_Register resets it only when it has stored an
                // account.
                User().SetServerSyncTime(0);
                GetAllData([this, onComplete](bool success) {
                    if (onComplete) onComplete(success);
                    appVersions.LoadVersions();
                });
            });
            User().SendEvent("user/signout");
        },
        [onComplete](const std::string&) {
            if (onComplete) onComplete(false);
        });
}

// The plain account calls: "" and true on a result, the error's text, or what went wrong.
static void PlainReply(const Value& reply, const AccountManager::OnText& onComplete, const std::function<void()>& onResult) {
    // onResult runs before onComplete, so the caller finds the preferences already changed. An
    // error without a data table gives an empty text and false.
    const TablePtr table = ReplyTable(reply);
    if (!table) {
        if (onComplete) onComplete(AccountManager::kConnectionError, false);
    } else if (table->Contains("error")) {
        if (onComplete) onComplete(AccountManager::ParseErrorHash(DataOf(ErrorOf(table))), false);
    } else {
        if (onResult) onResult();
        if (onComplete) onComplete("", true);
    }
}

void AccountManager::ForgotPassword(const std::string& email, OnText onComplete) {
    auto params = Params({{"email", Value(email)}, {"store", Value(storeName)}, {"platform", Value(platform)}, {"deviceid", Value(User().GetDeviceID())}});
    Send("user/forgot_password", params, true, [onComplete](const Value& reply) { PlainReply(reply, onComplete, nullptr); },
         [onComplete](const std::string&) {
             if (onComplete) onComplete(TimedOut(), false);
         });
}

void AccountManager::ChangeEmail(const std::string& new_email, const std::string& password, OnText onComplete) {
    auto params = Params({{"new_email", Value(new_email)}, {"platform", Value(platform)}, {"password", Value(password)}});
    // The stored email changes only once the server has answered without an error.
    Send("user/change_email", params, true,
        [this, onComplete, new_email](const Value& reply) { PlainReply(reply, onComplete, [this, new_email] { User().SetUserEmail(new_email); }); },
        [onComplete](const std::string&) {
            if (onComplete) onComplete(TimedOut(), false);
        });
}

void AccountManager::ChangePassword(const std::string& password, const std::string& new_password, OnText onComplete) {
    auto params = Params({{"password", Value(password)}, {"platform", Value(platform)}, {"new_password", Value(new_password)}});
    Send("user/change_password", params, true, [onComplete](const Value& reply) { PlainReply(reply, onComplete, nullptr); },
         [onComplete](const std::string&) {
             if (onComplete) onComplete(TimedOut(), false);
         });
}

void AccountManager::SetPreferences(TablePtr data, const std::string& propertyName, OnSuccess onComplete) {
    auto params = std::make_shared<Hashtable>();
    // A null table is sent as an empty value under the property's name, so the property is still
    // part of the call.
    params->Set(propertyName, data ? Value(data) : Value());
    Send("user/preferences/private/set", params, true,
        [onComplete](const Value& reply) {
            // Replies may carry what the user keeps private: the debug log only.
            NDebug::Log("SetPreferences:" + JsonText(reply));
            const TablePtr table = ReplyTable(reply);
            // A reply without "error" is enough for success; the result itself is not looked at.
            if (onComplete) onComplete(table && !table->Contains("error"));
        },
        [onComplete](const std::string&) {
            if (onComplete) onComplete(false);
        });
}

// The book calls: the result as JSON text and true, the error's text, or "connection_error".
static void BookReply(const Value& reply, const AccountManager::OnText& onComplete, bool errorTableFallback) {
    // Without a listener there is nothing to do, so the checks further down can call onComplete
    // freely.
    if (!onComplete) return;
    const TablePtr table = ReplyTable(reply);
    if (!table) return onComplete(AccountManager::kConnectionError, false);
    if (table->Contains("error")) {
        const TablePtr error = ErrorOf(table);
        const TablePtr data = DataOf(error);
        // For an error with only the message "No such book", GetBookLink, which passes true,
        // reports that message, while SetFavorite reports an empty text.
        return onComplete(AccountManager::ParseErrorHash(data ? data : (errorTableFallback ? error : nullptr)), false);
    }
    const Value* result = table->Get("result");
    // A missing result still counts as success and is passed on as the JSON text of an empty
    // value.
    onComplete(JsonText(result ? *result : Value()), true);
}

void AccountManager::SetFavorite(const std::string& bookId, bool favorite, OnText onComplete) {
    Send("book/favorite", Params({{"book", Value(bookId)}, {"favorite", Value(favorite)}}), true,
         [onComplete](const Value& reply) { BookReply(reply, onComplete, false); },
         [onComplete](const std::string&) {
             if (onComplete) onComplete(kConnectionError, false);
         });
}

void AccountManager::GetBookLink(const std::string& bookId, OnText onComplete) {
    Send("book/get_link", Params({{"book", Value(bookId)}, {"store", Value(storeName)}}), true,
         [onComplete](const Value& reply) { BookReply(reply, onComplete, true); },
         [onComplete](const std::string&) {
             if (onComplete) onComplete(kConnectionError, false);
         });
}

void AccountManager::GetRateHistory(std::function<void(ListPtr)> onComplete) {
    auto params = Params({{"platform", Value(platform)}, {"store", Value(storeName)}, {"deviceid", Value(User().GetDeviceID())}});
    // Sent without a user key, so it does not wait for a registration.
    Send("rateus/history", params, false,
        [onComplete](const Value& reply) {
            const TablePtr table = ReplyTable(reply);
            const Value* result = table ? table->Get("result") : nullptr;
            // Null stands for a failure or a reply of another form; a history without entries
            // arrives as an empty list.
            if (onComplete) onComplete(result && result->IsList() ? result->AsList() : nullptr);
        },
        [onComplete](const std::string& error) {
            NDebug::Log(error);
            if (onComplete) onComplete(nullptr);
        });
}

void AccountManager::CreateRate() {
    auto params = Params({{"platform", Value(platform)}, {"store", Value(storeName)}, {"deviceid", Value(User().GetDeviceID())}});
    // Nobody waits for this call: both the reply and a failure go only to the log.
    Send("rateus/create", params, false, [](const Value& reply) { NDebug::Log(JsonText(reply)); },
         [](const std::string& error) { NDebug::Log(error); });
}

}  // namespace BookStore
