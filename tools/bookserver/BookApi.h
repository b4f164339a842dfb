#pragma once

#include <string>

#include "foundation/data/Value.h"
#include "tools/bookserver/ServerDatabase.h"

namespace BookServer {

// The book server's calls: one JSON-RPC call in (method, parameters, the caller's user key),
// one response table out ("result", or "error" with "code", "message" and a "data" table from
// field name to message). Keyed calls answer an unknown or missing user key with an error 401.
class BookApi {
public:
    BookApi(ServerDatabase& database, std::string contentFolder, std::string linkBase)
        : database_(database), contentFolder_(std::move(contentFolder)), linkBase_(std::move(linkBase)) {}

    // The response table without its "id" (the caller adds it).
    Value Call(const std::string& method, const Hashtable& params, const std::string& userKey);
    // Whether the method needs the caller's user key.
    static bool IsKeyed(const std::string& method);

    static Value Error(int code, const std::string& message, TablePtr data = nullptr);

private:
    Value Register(const Hashtable& params);
    Value SignIn(const Hashtable& params, const ServerDatabase::Account& caller);
    Value SignUp(const Hashtable& params, const ServerDatabase::Account& caller);
    Value SocialSignIn(const Hashtable& params, const ServerDatabase::Account& caller);
    Value ChangeEmail(const Hashtable& params, const ServerDatabase::Account& caller);
    Value ChangePassword(const Hashtable& params, const ServerDatabase::Account& caller);
    Value AllBooks(const Hashtable& params);
    Value Events(const Hashtable& params, const ServerDatabase::Account& caller);
    Value Versions(const ServerDatabase::Account& caller);
    Value RateHistory(const Hashtable& params);
    static Value AccountResult(const ServerDatabase::Account& account, bool withEmail);

    ServerDatabase& database_;
    std::string contentFolder_;
    std::string linkBase_;
};

}  // namespace BookServer
