#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace BookServer {

class BookApi;
class ServerDatabase;

// The development book server: HTTPS on 127.0.0.1 with its own certificate authority, the
// book-server API as one endpoint (POST /api/bookstore.bor, a BOR list of JSON-RPC 2.0 calls) and
// the store's content under "/" + store name (stamp, catalogue, covers, banners, book archives,
// with single byte ranges), and a time service (GET /timestamp: Unix seconds). Everything lives
// in one folder:
//   bookserver.conf  "name = value" lines: access_key (made at first start), store, port
//   ca.pem ca.key server.pem server.key   the authority and the certificate it signed
//   bookserver.db    accounts, preferences, favourites, events, versions, rates (SQLite)
//   content/         what `bookpack catalogue` writes: data.time, data.bor, covers/, archives
// Fault modes make it misbehave on purpose, for all paths or those beginning with a prefix,
// forever or for the next N requests.
class BookServer {
public:
    enum class Fault {
        None,
        Delay,               // waits delay() before answering normally
        Stall,               // reads the request and never answers (until cleared or stopped)
        Status500,           // "500 Internal Server Error"
        DropMidBody,         // announces the whole length, sends half, closes the connection
        OkInsteadOfPartial,  // answers a range with the right bytes but status 200
        WrongContentRange,   // 206 whose Content-Range starts one byte later than asked
        NoRangeSupport,      // ignores Range: 200, the whole file, no Content-Range
        EmptyChunk,          // 206 with the right Content-Range and no body
    };

    struct Options {
        std::string folder;
        int port = 0;            // 0: the configuration's, else a free one
        std::string accessKey;   // empty: the configuration's
        std::string storeName;   // empty: the configuration's
        bool badCertificate = false;  // present a certificate no CA signed
    };

    struct Request {
        std::string method, path, target, body;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string Header(const std::string& name) const;  // case-insensitive, empty when absent
    };

    // The default store name and the configuration keys.
    static constexpr const char* kDefaultStore = "01-devbooks";

    explicit BookServer(Options options);
    ~BookServer();
    BookServer(const BookServer&) = delete;
    BookServer& operator=(const BookServer&) = delete;

    // Reads (or makes) the configuration, certificates and database and starts answering on a
    // worker thread; false with the reason in error() when it could not.
    bool Start();
    // Stops listening and closes every connection; stalled answers end at once.
    void Stop();
    bool running() const { return server_ != nullptr; }
    const std::string& error() const { return error_; }

    int port() const { return port_; }
    const std::string& accessKey() const { return options_.accessKey; }
    const std::string& storeName() const { return options_.storeName; }
    std::string caBundle() const { return options_.folder + "/ca.pem"; }
    std::string contentFolder() const { return options_.folder + "/content"; }
    // "https://127.0.0.1:PORT"
    std::string BaseUrl() const;
    // BaseUrl() + "/" + store name: where the content lives.
    std::string ContentUrl() const { return BaseUrl() + "/" + options_.storeName; }

    void SetFault(Fault fault, std::string pathPrefix = "", int times = -1);
    void ClearFaults();
    void SetDelay(std::chrono::milliseconds delay);
    static std::optional<Fault> FaultNamed(const std::string& name);

    // The requests answered so far (the most recent ones in a long run), oldest first.
    std::vector<Request> Requests() const;
    int CountRequests(const std::string& pathPrefix = "") const;
    void ClearRequests();

    // The configuration of a folder, made with a fresh access key when it has none.
    static bool LoadConfiguration(Options& options, std::string* error);

private:
    struct Rule {
        Fault fault;
        std::string prefix;
        int remaining;
    };

    Fault TakeFault(const std::string& path);
    bool WaitUnlessReleased(std::chrono::milliseconds wait);
    void Serve(const httplib::Request& request, httplib::Response& response);
    void ServeApi(const httplib::Request& request, httplib::Response& response, Fault fault);
    void ServeContent(const httplib::Request& request, httplib::Response& response, Fault fault);
    static void SendHalf(httplib::Response& response, std::string body, const std::string& contentType);
    void CloseConnections();

    Options options_;
    std::string error_;
    std::unique_ptr<ServerDatabase> database_;
    std::unique_ptr<BookApi> api_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable release_;
    bool releasing_ = false;
    uint64_t faultGeneration_ = 0;
    std::vector<Rule> rules_;
    std::vector<Request> requests_;
    std::chrono::milliseconds delay_{200};
};

}  // namespace BookServer
