/*
 * Stores the server's accounts and per-account records in SQLite through one shared connection.
 * Open creates the connection and its tables, and the destructor closes it. The methods that run
 * SQL take the mutex first and then build a Statement, which binds values by position and is
 * finalized before the lock is released. Account lookups all pass through FindAccount, which
 * appends a WHERE clause to a fixed column list and reads the columns back by number. Writers
 * ignore the result of their statement, so callers get no word of a rejected write.
 */
#include "tools/bookserver/ServerDatabase.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

namespace BookServer {
namespace {

// Runs in full at each Open, so every table and index has IF NOT EXISTS and an existing file keeps
// its rows. The partial index on email lets any number of accounts have NULL there while two real
// addresses can't be equal. An empty string is not NULL and counts as an address. The composite
// primary keys are what the INSERT OR REPLACE and INSERT OR IGNORE statements below rely on to
// detect a duplicate.
const char* kSchema = R"(
PRAGMA journal_mode = WAL;
PRAGMA synchronous = NORMAL;
CREATE TABLE IF NOT EXISTS accounts (
  id INTEGER PRIMARY KEY AUTOINCREMENT, user_key TEXT UNIQUE NOT NULL, email TEXT, salt TEXT,
  password TEXT, device_id TEXT, partner_id INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL);
CREATE UNIQUE INDEX IF NOT EXISTS accounts_email ON accounts(email) WHERE email IS NOT NULL;
CREATE TABLE IF NOT EXISTS social (service TEXT NOT NULL, social_id TEXT NOT NULL, account INTEGER NOT NULL,
  PRIMARY KEY (service, social_id));
CREATE TABLE IF NOT EXISTS preferences (account INTEGER NOT NULL, name TEXT NOT NULL, data TEXT NOT NULL,
  PRIMARY KEY (account, name));
CREATE TABLE IF NOT EXISTS favourites (account INTEGER NOT NULL, book TEXT NOT NULL, PRIMARY KEY (account, book));
CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, received INTEGER NOT NULL,
  account INTEGER NOT NULL, platform TEXT, store TEXT, name TEXT, record TEXT);
-- A batch sent again after its reply was lost adds nothing: each record carries its own index and time.
CREATE UNIQUE INDEX IF NOT EXISTS events_once ON events(account, record);
CREATE TABLE IF NOT EXISTS versions (account INTEGER NOT NULL, platform TEXT NOT NULL, version TEXT NOT NULL,
  device_id TEXT NOT NULL, PRIMARY KEY (account, platform, version, device_id));
CREATE TABLE IF NOT EXISTS rates (id INTEGER PRIMARY KEY AUTOINCREMENT, device_id TEXT, platform TEXT, store TEXT,
  created INTEGER NOT NULL);
)";

// Whole Unix seconds, so rows written within the same second carry equal times and can't be
// ordered by them.
int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Returns two lowercase hex digits per byte, so 16 bytes give 32 characters.
std::string RandomHex(int bytes) {
    std::vector<unsigned char> raw(static_cast<size_t>(bytes));
    RAND_bytes(raw.data(), bytes);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : raw) {
        // The high four bits come first: byte 0xAF gives digits[10] and digits[15], or "af".
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// SHA-256 over the salt's hex text followed by the password, returned as 64 hex digits. Stored
// passwords depend on this order and encoding; changing either makes CheckPassword reject every
// password already saved.
std::string Hash(const std::string& salt, const std::string& password) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const std::string input = salt + password;
    EVP_Digest(input.data(), input.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

}  // namespace

// One prepared statement, bound by position, finalized at the end of the scope.
class ServerDatabase::Statement {
public:
    // If the SQL can't be prepared, statement_ stays null, and Step then reports no row.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    // Returns the statement itself so that calls can be chained; their order must match the order
    // of the question marks in the SQL.
    Statement& Bind(const std::string& text) {
        // SQLite numbers parameters from 1, hence the increment before use. SQLITE_TRANSIENT makes
        // SQLite copy the text, so the caller's string need not outlive this call.
        sqlite3_bind_text(statement_, ++index_, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int64_t number) {
        sqlite3_bind_int64(statement_, ++index_, number);
        return *this;
    }
    // True only when a row is ready to read. A finished INSERT, UPDATE or DELETE gives false, and
    // so does an error, so false doesn't tell the two apart.
    bool Step() { return statement_ && sqlite3_step(statement_) == SQLITE_ROW; }
    int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(statement_, column);
        // The byte count is asked for after the text, so it measures the converted text and keeps
        // embedded zero bytes. NULL becomes an empty string; use IsNull where the difference
        // matters.
        return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(statement_, column))) : std::string();
    }
    bool IsNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

private:
    sqlite3_stmt* statement_ = nullptr;
    int index_ = 0;
};

// Statements live only inside the methods, so none is left open here to make sqlite3_close refuse.
ServerDatabase::~ServerDatabase() { sqlite3_close(db_); }

std::unique_ptr<ServerDatabase> ServerDatabase::Open(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        if (error) *error = "cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        // SQLite usually hands back a handle even when opening fails, so it must be closed here.
        // The error text belongs to that handle and is copied before the close.
        sqlite3_close(db);
        return nullptr;
    }
    // Set before the schema runs, so that setup too waits up to 5000 ms for a lock held by another
    // connection instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error) *error = "cannot set up the database " + path + ": " + (message ? message : "unknown reason");
        sqlite3_free(message);
        sqlite3_close(db);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ServerDatabase>(new ServerDatabase(db));
}

// The column order is a contract with FindAccount, which reads them as 0 to 5. The trailing space
// lets a WHERE clause be appended directly.
static const char* kAccountColumns = "SELECT id, user_key, email, device_id, partner_id, password FROM accounts ";

static ServerDatabase::Account ReadAccount(int64_t id, std::string key, std::string email, std::string device, int64_t partner,
                                           bool password) {
    ServerDatabase::Account account;
    account.id = id;
    account.userKey = std::move(key);
    account.email = std::move(email);
    account.deviceId = std::move(device);
    account.partnerId = int32_t(partner);
    account.hasPassword = password;
    return account;
}

// The new row has no email or password and takes partner 0 from the schema, which matches the
// defaults left in the returned Account.
ServerDatabase::Account ServerDatabase::CreateAccount(const std::string& deviceId) {
    std::lock_guard lock(mutex_);
    Account account;
    account.userKey = RandomHex(16);
    account.deviceId = deviceId;
    Statement(db_, "INSERT INTO accounts (user_key, device_id, created) VALUES (?, ?, ?)").Bind(account.userKey).Bind(deviceId).Bind(Now()).Step();
    // The row id belongs to the connection's latest insert, so it must be read under the same
    // lock; otherwise another thread's insert could supply it.
    account.id = sqlite3_last_insert_rowid(db_);
    return account;
}

// The where text becomes part of the SQL, so it must be fixed text with question marks; caller
// data goes in values, in the same order. It takes the lock itself, and std::mutex is not
// recursive, so it must not be called with the lock held.
std::optional<ServerDatabase::Account> ServerDatabase::FindAccount(const std::string& where, const std::vector<std::string>& values) {
    std::lock_guard lock(mutex_);
    Statement query(db_, (std::string(kAccountColumns) + where).c_str());
    for (const std::string& value : values) query.Bind(value);
    if (!query.Step()) return std::nullopt;
    // The password column is only tested for NULL; the hash itself doesn't leave this method.
    return ReadAccount(query.Int(0), query.Text(1), query.Text(2), query.Text(3), query.Int(4), !query.IsNull(5));
}

std::optional<ServerDatabase::Account> ServerDatabase::FindByKey(const std::string& userKey) {
    return FindAccount("WHERE user_key = ?", {userKey});
}

std::optional<ServerDatabase::Account> ServerDatabase::FindByEmail(const std::string& email) {
    return FindAccount("WHERE email = ?", {email});
}

std::optional<ServerDatabase::Account> ServerDatabase::FindBySocial(const std::string& service, const std::string& socialId) {
    // With no such link the subquery yields NULL, which equals no id, so the result is nullopt.
    return FindAccount("WHERE id = (SELECT account FROM social WHERE service = ? AND social_id = ?)", {service, socialId});
}

bool ServerDatabase::CheckPassword(int64_t accountId, const std::string& password) {
    std::lock_guard lock(mutex_);
    Statement query(db_, "SELECT salt, password FROM accounts WHERE id = ? AND password IS NOT NULL");
    query.Bind(accountId);
    // An unknown account or one without a password gives no row, and the hash is then not
    // computed.
    return query.Step() && Hash(query.Text(0), password) == query.Text(1);
}

// Takes no lock of its own, because both calls lock the same non-recursive mutex. Another thread
// can therefore run between the two updates.
void ServerDatabase::SetEmailAndPassword(int64_t accountId, const std::string& email, const std::string& password) {
    SetEmail(accountId, email);
    SetPassword(accountId, password);
}

void ServerDatabase::SetEmail(int64_t accountId, const std::string& email) {
    std::lock_guard lock(mutex_);
    Statement(db_, "UPDATE accounts SET email = ? WHERE id = ?").Bind(email).Bind(accountId).Step();
}

void ServerDatabase::SetPassword(int64_t accountId, const std::string& password) {
    std::lock_guard lock(mutex_);
    // Each change draws a new salt, stored beside the hash because CheckPassword needs the same
    // text again.
    const std::string salt = RandomHex(8);
    Statement(db_, "UPDATE accounts SET salt = ?, password = ? WHERE id = ?").Bind(salt).Bind(Hash(salt, password)).Bind(accountId).Step();
}

void ServerDatabase::LinkSocial(int64_t accountId, const std::string& service, const std::string& socialId) {
    std::lock_guard lock(mutex_);
    // The key is service plus social id, so linking an identity again moves it to the new account,
    // while one account may hold several identities.
    Statement(db_, "INSERT OR REPLACE INTO social (service, social_id, account) VALUES (?, ?, ?)").Bind(service).Bind(socialId).Bind(accountId).Step();
}

void ServerDatabase::SetPreference(int64_t accountId, const std::string& name, const std::string& json) {
    std::lock_guard lock(mutex_);
    Statement(db_, "INSERT OR REPLACE INTO preferences (account, name, data) VALUES (?, ?, ?)").Bind(accountId).Bind(name).Bind(json).Step();
}

std::optional<std::string> ServerDatabase::Preference(int64_t accountId, const std::string& name) {
    std::lock_guard lock(mutex_);
    Statement query(db_, "SELECT data FROM preferences WHERE account = ? AND name = ?");
    query.Bind(accountId).Bind(name);
    if (!query.Step()) return std::nullopt;
    return query.Text(0);
}

void ServerDatabase::SetFavourite(int64_t accountId, const std::string& book, bool favourite) {
    std::lock_guard lock(mutex_);
    // Both branches can be repeated: adding a book twice keeps one row, and removing an absent one
    // changes nothing.
    if (favourite)
        Statement(db_, "INSERT OR IGNORE INTO favourites (account, book) VALUES (?, ?)").Bind(accountId).Bind(book).Step();
    else
        Statement(db_, "DELETE FROM favourites WHERE account = ? AND book = ?").Bind(accountId).Bind(book).Step();
}

std::vector<std::string> ServerDatabase::Favourites(int64_t accountId) {
    std::lock_guard lock(mutex_);
    Statement query(db_, "SELECT book FROM favourites WHERE account = ? ORDER BY book");
    query.Bind(accountId);
    std::vector<std::string> books;
    while (query.Step()) books.push_back(query.Text(0));
    return books;
}

void ServerDatabase::AddEvent(int64_t accountId, const std::string& platform, const std::string& store, const std::string& name,
                              const std::string& json) {
    std::lock_guard lock(mutex_);
    // A repeated record for the same account is ignored, so the first row keeps its received time,
    // even if platform, store or name differ.
    Statement(db_, "INSERT OR IGNORE INTO events (received, account, platform, store, name, record) VALUES (?, ?, ?, ?, ?, ?)")
        .Bind(Now()).Bind(accountId).Bind(platform).Bind(store).Bind(name).Bind(json).Step();
}

std::vector<ServerDatabase::Event> ServerDatabase::Events() {
    std::lock_guard lock(mutex_);
    Statement query(db_, "SELECT id, received, account, platform, store, name, record FROM events ORDER BY id");
    std::vector<Event> events;
    while (query.Step())
        events.push_back({query.Int(0), query.Int(1), query.Int(2), query.Text(3), query.Text(4), query.Text(5), query.Text(6)});
    return events;
}

void ServerDatabase::AddVersion(int64_t accountId, const std::string& platform, const std::string& version, const std::string& deviceId) {
    std::lock_guard lock(mutex_);
    Statement(db_, "INSERT OR IGNORE INTO versions (account, platform, version, device_id) VALUES (?, ?, ?, ?)")
        .Bind(accountId).Bind(platform).Bind(version).Bind(deviceId).Step();
}

std::vector<ServerDatabase::Version> ServerDatabase::Versions(int64_t accountId) {
    std::lock_guard lock(mutex_);
    // The table has no time column, so rowid stands in for the order in which versions were first
    // recorded.
    Statement query(db_, "SELECT platform, version, device_id FROM versions WHERE account = ? ORDER BY rowid");
    query.Bind(accountId);
    std::vector<Version> versions;
    while (query.Step()) versions.push_back({query.Text(0), query.Text(1), query.Text(2)});
    return versions;
}

void ServerDatabase::AddRate(const std::string& deviceId, const std::string& platform, const std::string& store) {
    std::lock_guard lock(mutex_);
    // No uniqueness applies here: each call adds a row, and Rates returns one time for each.
    Statement(db_, "INSERT INTO rates (device_id, platform, store, created) VALUES (?, ?, ?, ?)").Bind(deviceId).Bind(platform).Bind(store).Bind(Now()).Step();
}

std::vector<int64_t> ServerDatabase::Rates(const std::string& deviceId, const std::string& platform, const std::string& store) {
    std::lock_guard lock(mutex_);
    Statement query(db_, "SELECT created FROM rates WHERE device_id = ? AND platform = ? AND store = ? ORDER BY id");
    query.Bind(deviceId).Bind(platform).Bind(store);
    std::vector<int64_t> rates;
    while (query.Step()) rates.push_back(query.Int(0));
    return rates;
}

}  // namespace BookServer
