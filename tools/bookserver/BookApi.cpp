/*
 * Answers the book app's remote calls by turning a method name and a parameter table into a table
 * that holds either "result" or "error". Call picks the handler; the calls that need no account
 * are answered first, then the user key is resolved to an account, which is handed on to the
 * handlers that work for that caller. Handlers read string parameters through Text, check them,
 * and only then write to the shared database, so a refused request changes nothing. The book list
 * comes from the catalogue file in the content folder instead, read again when a call needs it.
 * Replies are built from fresh tables by Fields, Error and AccountResult.
 */
#include "tools/bookserver/BookApi.h"

#include <sys/stat.h>

#include <chrono>
#include <set>

#include "engine/io/Files.h"
#include "foundation/data/BOR.h"
#include "foundation/data/JSON.h"

namespace BookServer {
namespace {

// A missing parameter and one of another type both come back as an empty string, so callers test
// empty() and cannot tell these cases from a string sent empty.
std::string Text(const Hashtable& params, const char* name) {
    const Value* value = params.Get(name);
    return value && value->IsString() ? value->AsString() : std::string();
}

TablePtr Fields(std::initializer_list<std::pair<const char*, Value>> fields) {
    auto table = std::make_shared<Hashtable>();
    for (const auto& [name, value] : fields) table->Set(name, value);
    return table;
}

bool LooksLikeEmail(const std::string& email) {
    const size_t at = email.find('@');
    return at != std::string::npos && at > 0 && email.find('.', at) != std::string::npos && email.back() != '.';
}

constexpr size_t kMinPassword = 6;

// The field's message is a list here, not a plain string: a text with a placeholder, then the
// number to put in it. The limit is taken from kMinPassword, so the reply follows a change of the
// constant.
Value PasswordTooShort(const char* field) {
    return BookApi::Error(422, "invalid parameters",
                          Fields({{field, Value(std::make_shared<ArrayList>(ArrayList{Value("is too short (minimum is %s characters)"),
                                                                                        Value(int32_t(kMinPassword))}))}}));
}

int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// "data" is present even when no field messages are given: a null pointer becomes an empty table,
// so readers of an error can look into it without a check.
Value BookApi::Error(int code, const std::string& message, TablePtr data) {
    auto error = Fields({{"code", Value(int32_t(code))}, {"message", Value(message)}});
    error->Set("data", data ? Value(data) : Value(std::make_shared<Hashtable>()));
    return Value(Fields({{"error", Value(error)}}));
}

// Works by exclusion: a name not listed here counts as keyed, so an unknown method called without
// a valid key gets 401, and 404 only with one. A new method that works without a key has to be
// listed here and answered in Call before the key lookup.
bool BookApi::IsKeyed(const std::string& method) {
    return method != "user/mobile_register" && method != "rateus/history" && method != "rateus/create";
}

// The partner id is left out when it is 0, so its absence means there is none. The user key in the
// result is what the client has to send with its later keyed calls.
Value BookApi::AccountResult(const ServerDatabase::Account& account, bool withEmail) {
    auto result = Fields({{"user_key", Value(account.userKey)}, {"user_id", Value(int32_t(account.id))}});
    if (account.partnerId != 0) result->Set("partner_id", Value(account.partnerId));
    if (withEmail) result->Set("email", Value(account.email));
    return Value(Fields({{"result", Value(result)}}));
}

// The order of the tests matters: methods above the key lookup run without an account, and those
// below it may dereference caller freely because a failed lookup has already returned.
Value BookApi::Call(const std::string& method, const Hashtable& params, const std::string& userKey) {
    if (method == "user/mobile_register") return Register(params);
    if (method == "misc/server_time") return Value(Fields({{"result", Value(int32_t(Now()))}}));
    if (method == "rateus/history") return RateHistory(params);
    if (method == "rateus/create") {
        database_.AddRate(Text(params, "deviceid"), Text(params, "platform"), Text(params, "store"));
        return Value(Fields({{"result", Value(true)}}));
    }
    if (!IsKeyed(method)) return Error(404, "unknown method " + method);

    // An empty key is treated as no account without asking the database.
    const std::optional<ServerDatabase::Account> caller = userKey.empty() ? std::nullopt : database_.FindByKey(userKey);
    if (!caller) return Error(401, "unknown user key", Fields({{"message", Value("Sign in again")}}));

    if (method == "book/all") return AllBooks(params);
    if (method == "user/sign_in") return SignIn(params, *caller);
    if (method == "user/register") return SignUp(params, *caller);
    if (method == "user/mobile_social_sign_in") return SocialSignIn(params, *caller);
    if (method == "user/sign_out") return Value(Fields({{"result", Value(true)}}));
    if (method == "user/forgot_password") {
        if (!database_.FindByEmail(Text(params, "email"))) return Error(404, "not found", Fields({{"email", Value("is not registered")}}));
        return Value(Fields({{"result", Value(true)}}));
    }
    if (method == "user/change_email") return ChangeEmail(params, *caller);
    if (method == "user/change_password") return ChangePassword(params, *caller);
    if (method == "user/preferences/private/set") {
        // Each parameter with a string key is stored as a preference of its own, as JSON text. A
        // value that cannot be encoded is stored as "null" and does not stop the others.
        for (const auto& entry : params) {
            if (!entry.key.IsString()) continue;
            const TextResult json = JSON::JsonEncode(entry.value);
            database_.SetPreference(caller->id, entry.key.AsString(), json ? json.value : "null");
        }
        return Value(Fields({{"result", Value(true)}}));
    }
    if (method == "book/favorite") {
        const std::string book = Text(params, "book");
        if (book.empty()) return Error(422, "invalid parameters", Fields({{"message", Value("No book given")}}));
        // A call without "favorite" clears the mark, since a missing value counts as false. The
        // reply repeats the state that was stored.
        const Value* favourite = params.Get("favorite");
        database_.SetFavourite(caller->id, book, favourite && favourite->AsBool());
        return Value(Fields({{"result", Value(Fields({{"book", Value(book)}, {"favorite", Value(favourite && favourite->AsBool())}}))}}));
    }
    if (method == "book/get_link") {
        const std::string book = Text(params, "book");
        if (book.empty()) return Error(422, "invalid parameters", Fields({{"message", Value("No book given")}}));
        // The slash is added here, so a link base is expected without one at its end: book "b1"
        // gives the base followed by "/books/b1".
        return Value(Fields({{"result", Value(Fields({{"book", Value(book)}, {"link", Value(linkBase_ + "/books/" + book)}}))}}));
    }
    if (method == "events/bulk") return Events(params, *caller);
    if (method == "user/get_versions") return Versions(*caller);
    return Error(404, "unknown method " + method);
}

// Each call creates an account, with no search for an earlier one of the same device. The version
// is recorded only when the client sent one.
Value BookApi::Register(const Hashtable& params) {
    const std::string device = Text(params, "deviceid");
    ServerDatabase::Account account = database_.CreateAccount(device);
    const std::string version = Text(params, "version");
    if (!version.empty()) database_.AddVersion(account.id, Text(params, "platform"), version, device);
    return AccountResult(account, true);
}

// The calling account is not used: the key only had to be known. The reply carries the key of the
// account found by e-mail, which may be another one, and the client goes on with that.
Value BookApi::SignIn(const Hashtable& params, const ServerDatabase::Account&) {
    const std::optional<ServerDatabase::Account> account = database_.FindByEmail(Text(params, "email"));
    if (!account) return Error(404, "not found", Fields({{"email", Value("is not registered")}}));
    if (!database_.CheckPassword(account->id, Text(params, "password")))
        return Error(403, "forbidden", Fields({{"password", Value("is wrong")}}));
    return AccountResult(*account, false);
}

Value BookApi::SignUp(const Hashtable& params, const ServerDatabase::Account& caller) {
    const std::string email = Text(params, "email");
    const std::string password = Text(params, "password");
    if (!LooksLikeEmail(email)) return Error(422, "invalid parameters", Fields({{"email", Value("is not an e-mail address")}}));
    if (database_.FindByEmail(email)) return Error(422, "invalid parameters", Fields({{"email", Value("is already taken")}}));
    if (password.size() < kMinPassword) return PasswordTooShort("password");
    // The anonymous account becomes the registered one: its favourites and events stay with it.
    ServerDatabase::Account account = caller;
    // A caller that already has an e-mail is a registered user, so a new account is created and
    // the old one keeps its address and password. Otherwise the caller's id and key stay the same.
    if (!account.email.empty()) account = database_.CreateAccount(Text(params, "deviceid"));
    database_.SetEmailAndPassword(account.id, email, password);
    account.email = email;
    return AccountResult(account, false);
}

Value BookApi::SocialSignIn(const Hashtable& params, const ServerDatabase::Account& caller) {
    const std::string service = Text(params, "service"), socialId = Text(params, "socialid");
    if (service.empty() || socialId.empty())
        return Error(422, "invalid parameters", Fields({{"login", Value("needs a service and an account id")}}));
    // An existing link wins over the calling account: the reply then names the linked account and
    // nothing is written. Only an unknown pair of service and id is tied to the caller.
    if (std::optional<ServerDatabase::Account> account = database_.FindBySocial(service, socialId)) return AccountResult(*account, false);
    database_.LinkSocial(caller.id, service, socialId);
    const std::string email = Text(params, "email");
    // The e-mail is optional. It is taken only when the caller has none and no account uses it;
    // otherwise it is dropped and the sign-in still succeeds.
    if (!email.empty() && caller.email.empty() && !database_.FindByEmail(email)) database_.SetEmail(caller.id, email);
    return AccountResult(caller, false);
}

Value BookApi::ChangeEmail(const Hashtable& params, const ServerDatabase::Account& caller) {
    const std::string email = Text(params, "new_email");
    // An account without a password, such as one that only has a social link, gets the same answer
    // as a wrong password. This is tested before the new address is looked at.
    if (!caller.hasPassword || !database_.CheckPassword(caller.id, Text(params, "password")))
        return Error(403, "forbidden", Fields({{"password", Value("is wrong")}}));
    if (!LooksLikeEmail(email)) return Error(422, "invalid parameters", Fields({{"new_email", Value("is not an e-mail address")}}));
    if (database_.FindByEmail(email)) return Error(422, "invalid parameters", Fields({{"new_email", Value("is already taken")}}));
    database_.SetEmail(caller.id, email);
    return Value(Fields({{"result", Value(true)}}));
}

Value BookApi::ChangePassword(const Hashtable& params, const ServerDatabase::Account& caller) {
    if (!caller.hasPassword || !database_.CheckPassword(caller.id, Text(params, "password")))
        return Error(403, "forbidden", Fields({{"password", Value("is wrong")}}));
    const std::string password = Text(params, "new_password");
    // The current password has been confirmed by now, so a short new one is reported under its own
    // field name and the old one stays in force.
    if (password.size() < kMinPassword) return PasswordTooShort("new_password");
    database_.SetPassword(caller.id, password);
    return Value(Fields({{"result", Value(true)}}));
}

// Every book of the catalogue (key and version, once each), or none when the catalogue has not
// changed since the caller's time stamp.
Value BookApi::AllBooks(const Hashtable& params) {
    auto books = std::make_shared<ArrayList>();
    const std::string path = contentFolder_ + "/data.bor";
    struct stat info {};
    const Value* since = params.Get("timestamp");
    // Compares the file's modification time with the caller's stamp, both in seconds. With a file
    // time of 1000, a stamp of 999 gets the list, a stamp of 1000 gets none, and a missing stamp
    // gets the list. When stat fails the file counts as unchanged.
    const bool changed = stat(path.c_str(), &info) == 0 && (!since || int64_t(since->AsInt()) < int64_t(info.st_mtime));
    std::optional<std::vector<uint8_t>> bytes = changed ? engine::Files::ReadAll(path) : std::nullopt;
    const DecodeResult tree = bytes ? BOR::Decode(*bytes) : DecodeResult{};
    // An unread or unreadable catalogue is not an error: without a "locales" table the loops are
    // skipped and the result is an empty list.
    const Value* locales = tree.value.IsTable() ? tree.value.AsTable()->Get("locales") : nullptr;
    std::set<std::string> seen;
    if (locales && locales->IsTable()) {
        for (const auto& locale : *locales->AsTable()) {
            const Value* list = locale.value.IsTable() ? locale.value.AsTable()->Get("books") : nullptr;
            if (!list || !list->IsList()) continue;
            for (const Value& book : *list->AsList()) {
                const Value* key = book.IsTable() ? book.AsTable()->Get("key") : nullptr;
                // The set spans all locales, so the first entry with a key decides its version:
                // "b1" with version 3 in one locale and 4 in a later one is listed once, with 3.
                // Entries without a string key are passed over, and a missing version becomes 0.
                if (!key || !key->IsString() || !seen.insert(key->AsString()).second) continue;
                const Value* version = book.AsTable()->Get("version");
                books->Add(Value(Fields({{"key", *key}, {"version", Value(version ? version->AsInt() : 0)}})));
            }
        }
    }
    return Value(Fields({{"result", Value(books)}}));
}

// Entries that are not tables are skipped and not counted, so a list of two tables and a string is
// answered with a count of 2. The whole event is stored as JSON beside its name, which is empty
// when missing or not a string.
Value BookApi::Events(const Hashtable& params, const ServerDatabase::Account& caller) {
    const Value* events = params.Get("events");
    if (!events || !events->IsList()) return Error(422, "invalid parameters", Fields({{"message", Value("No events given")}}));
    const std::string platform = Text(params, "platform"), store = Text(params, "store");
    int32_t count = 0;
    for (const Value& event : *events->AsList()) {
        if (!event.IsTable()) continue;
        const Value* name = event.AsTable()->Get("event");
        const TextResult json = JSON::JsonEncode(event);
        database_.AddEvent(caller.id, platform, store, name && name->IsString() ? name->AsString() : "", json ? json.value : "null");
        ++count;
    }
    return Value(Fields({{"result", Value(Fields({{"count", Value(count)}}))}}));
}

Value BookApi::Versions(const ServerDatabase::Account& caller) {
    auto list = std::make_shared<ArrayList>();
    for (const ServerDatabase::Version& version : database_.Versions(caller.id))
        list->Add(Value(Fields({{"platform", Value(version.platform)}, {"version", Value(version.version)}, {"device_id", Value(version.deviceId)}})));
    return Value(Fields({{"result", Value(list)}}));
}

// Looks up by the same three texts that "rateus/create" stores, so a client has to send them alike
// in both calls. A parameter left out is searched for as an empty string, not as a wildcard.
Value BookApi::RateHistory(const Hashtable& params) {
    auto list = std::make_shared<ArrayList>();
    for (int64_t created : database_.Rates(Text(params, "deviceid"), Text(params, "platform"), Text(params, "store")))
        list->Add(Value(Fields({{"created", Value(int32_t(created))}})));
    return Value(Fields({{"result", Value(list)}}));
}

}  // namespace BookServer
