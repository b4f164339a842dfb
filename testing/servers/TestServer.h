#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace pbtest {

// A real HTTP or HTTPS server on 127.0.0.1 and a free port, for tests and benchmarks. It serves
// the files of a folder (GET and HEAD, with single byte ranges), answers POST by echoing the body,
// records every request, and can misbehave on purpose (fault modes) for all paths or those that
// begin with a prefix, forever or for the next N requests.
class TestServer {
public:
    enum class Fault {
        None,
        Delay,           // waits delay() before answering normally
        Status500,       // "500 Internal Server Error" with a short body
        DropConnection,  // closes the connection without any response
        EmptyBody,       // 200 with no body at all
        PartialBody,     // announces the whole length, sends half, closes
        IgnoreRange,     // answers a ranged GET with 200 and the whole file
        NoAnswer,        // reads the request and never answers (until the server stops)
        StallAfterHeaders,  // sends the status and headers of a 1 MiB body, then nothing
        Drip,            // sends a 1 MiB body one byte per dripInterval()
        HugeBody,        // announces a 600 MiB body and sends zeros as fast as it can
    };

    struct Options {
        std::string root;  // folder served; empty serves nothing (404) unless handlers are set
        bool https = false;
        std::string certFile, keyFile;  // PEM, for https (see TestCertificates)
    };

    struct Request {
        std::string method;
        std::string path;    // decoded path, without the query
        std::string target;  // as sent: path and query
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // Case-insensitive lookup; empty when absent.
        std::string Header(const std::string& name) const;
        std::string Query(const std::string& name) const;
        std::vector<std::pair<std::string, std::string>> params;
    };

    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "application/octet-stream";
        std::vector<std::pair<std::string, std::string>> headers;
    };
    using Handler = std::function<Reply(const Request&)>;

    explicit TestServer(Options options);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Binds 127.0.0.1 on a free port and starts answering; false when it could not.
    bool Start();
    // Stops listening and closes every open connection (idle keep-alive ones too).
    void Stop();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" (or https) followed by path.
    std::string Url(const std::string& path = "") const;

    void SetFault(Fault fault, std::string pathPrefix = "", int times = -1);
    void ClearFaults();
    void SetDelay(std::chrono::milliseconds delay);
    void SetDripInterval(std::chrono::milliseconds interval);
    // Answers method + exact path itself instead of the folder or the echo.
    void Handle(const std::string& method, const std::string& path, Handler handler);

    std::vector<Request> Requests() const;
    void ClearRequests();
    // Requests whose path begins with prefix.
    int CountRequests(const std::string& pathPrefix = "") const;

private:
    struct Rule {
        Fault fault;
        std::string prefix;
        int remaining;  // -1: forever
    };
    struct Route {
        std::string method, path;
        Handler handler;
    };

    Fault TakeFault(const std::string& path);
    void Serve(const httplib::Request& request, httplib::Response& response);
    void ServeFile(const httplib::Request& request, httplib::Response& response, Fault fault);
    void WaitDelay();
    // Waits up to `wait` or until the server stops; false once it is stopping.
    bool WaitUnlessStopping(std::chrono::milliseconds wait);
    void ServeSlowly(httplib::Response& response, Fault fault);

    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool stopping_ = false;

    mutable std::mutex mutex_;
    std::condition_variable stopSignal_;
    std::vector<Rule> rules_;
    std::vector<Route> routes_;
    std::vector<Request> requests_;
    std::chrono::milliseconds delay_{200};
    std::chrono::milliseconds dripInterval_{100};
};

}  // namespace pbtest
