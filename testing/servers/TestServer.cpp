/*
 * Answers requests on cpp-httplib's threads while the test thread changes faults, routes and
 * delays, so those and the request log are guarded by mutex_. A request is recorded first and then
 * takes at most one fault, which may answer it outright. Otherwise a matching route replies, or
 * the folder for GET and HEAD, or the echo for POST and PUT. Start binds before it launches the
 * listening thread, so port_ is known by the time it returns. Stop sets stopping_ and signals,
 * which releases workers held by a fault, then cuts the connections and joins the thread.
 */
#include "testing/servers/TestServer.h"

#include <httplib.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace pbtest {
namespace {

bool NamesEqual(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char above 127 can be,
               // hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Port of this end of the socket, or of the other end when `peer` is set. A failed call or a
// family other than IPv4 and IPv6 gives -1; a listening socket has no peer, so asking for its peer
// port fails.
int LocalPort(int fd, bool peer) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    int rc = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                  : getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (rc != 0) return -1;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return -1;
}

// cpp-httplib does not hand its sockets to handlers, so the connection to cut is found among this
// process's descriptors: the one whose local port is the server's and whose peer port is the
// client's (remotePort -1: every accepted connection of the server). shutdown() leaves closing
// the descriptor to its owner.
void ShutdownConnections(int serverPort, int remotePort) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    // The numbers are collected before any is examined, so the folder is not being read while
    // sockets are shut down. The list also holds the descriptor of the folder itself, which is
    // closed by then and is not a socket.
    std::vector<int> fds;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        fds.push_back(std::atoi(entry->d_name));
    }
    closedir(dir);
    for (int fd : fds) {
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
        // A client in this same process has the server's port as its peer port, not its local one,
        // so only the server's ends are cut.
        if (LocalPort(fd, false) != serverPort) continue;
        int peerPort = LocalPort(fd, true);
        if (peerPort < 0) continue;  // the listening socket
        if (remotePort >= 0 && peerPort != remotePort) continue;
        shutdown(fd, SHUT_RDWR);
    }
}

std::string ContentTypeFor(const std::string& path) {
    static const std::vector<std::pair<std::string, std::string>> types = {
        {".txt", "text/plain"}, {".json", "application/json"}, {".png", "image/png"}, {".jpg", "image/jpeg"},
        {".webp", "image/webp"}, {".zip", "application/zip"}, {".html", "text/html"},
    };
    for (const auto& [ext, type] : types) {
        // The size test comes first because the subtraction would wrap for a path shorter than the
        // extension. The match is case-sensitive, so "/a.PNG" gets the fallback type.
        if (path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0) return type;
    }
    return "application/octet-stream";
}

// One range of "bytes=first-last", "bytes=first-" or "bytes=-suffix" against a size. nullopt for a
// header that is not a single byte range; {size, 0} marks an unsatisfiable one.
std::optional<std::pair<uint64_t, uint64_t>> ParseRange(const std::string& header, uint64_t size) {
    if (header.rfind("bytes=", 0) != 0) return std::nullopt;
    std::string ranges = header.substr(6);
    if (ranges.find(',') != std::string::npos) return std::nullopt;
    size_t dash = ranges.find('-');
    if (dash == std::string::npos) return std::nullopt;
    std::string a = ranges.substr(0, dash), b = ranges.substr(dash + 1);
    // stoull would accept leading blanks and signs, so the text must be digits only before it is
    // converted.
    auto digits = [](const std::string& s) { return !s.empty() && std::all_of(s.begin(), s.end(), ::isdigit); };
    uint64_t first = 0, last = 0;
    if (a.empty()) {
        if (!digits(b)) return std::nullopt;
        uint64_t suffix = std::stoull(b);
        if (suffix == 0 || size == 0) return std::make_pair(size, uint64_t(0));
        // With a size of 1000, "bytes=-200" gives 800 to 999, and "bytes=-5000" is cut to the
        // whole file, 0 to 999.
        first = suffix >= size ? 0 : size - suffix;
        last = size - 1;
    } else {
        if (!digits(a) || (!b.empty() && !digits(b))) return std::nullopt;
        first = std::stoull(a);
        // With a size of 1000, "bytes=900-" and "bytes=900-5000" both give 900 to 999. For an
        // empty file size - 1 wraps, but the next test then holds for every `first`, so the
        // wrapped value is not returned.
        last = b.empty() ? size - 1 : std::min<uint64_t>(std::stoull(b), size - 1);
        if (first >= size || (!b.empty() && std::stoull(b) < first)) return std::make_pair(size, uint64_t(0));
    }
    return std::make_pair(first, last);
}

// Reads exactly `length` bytes from `offset`. On a short read it returns false and `out` keeps
// what was read; a length of 0 succeeds with an empty string.
bool ReadSlice(const std::string& path, uint64_t offset, uint64_t length, std::string& out) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    out.resize(length);
    uint64_t done = 0;
    while (done < length) {
        // pread may return fewer bytes than asked, so the loop goes on from where the last call
        // ended; end of file or an error stops it.
        ssize_t n = pread(fd, out.data() + done, length - done, off_t(offset + done));
        if (n <= 0) break;
        done += uint64_t(n);
    }
    close(fd);
    out.resize(done);
    return done == length;
}

}  // namespace

std::string TestServer::Request::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (NamesEqual(key, name)) return value;
    }
    return {};
}

std::string TestServer::Request::Query(const std::string& name) const {
    // Unlike header names, parameter names are compared exactly; the first value of a repeated one
    // is returned.
    for (const auto& [key, value] : params) {
        if (key == name) return value;
    }
    return {};
}

TestServer::TestServer(Options options) : options_(std::move(options)) {}

TestServer::~TestServer() { Stop(); }

bool TestServer::Start() {
    if (server_) return true;
    if (options_.https) {
        auto ssl = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
        // server_ is still null here, so after a bad certificate or key Stop does nothing and
        // Start can be tried again.
        if (!ssl->is_valid()) return false;
        server_ = std::move(ssl);
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // One handler serves every path and method registered below. cpp-httplib passes HEAD requests
    // to the GET handlers, which is why Serve and ServeFile check for HEAD.
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
    // Request bodies may be up to 256 MiB, which is 268,435,456 bytes.
    server_->set_payload_max_length(size_t(256) << 20);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        server_.reset();
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        // Cleared for a start after a Stop; left set, it would end every delay and slow body at
        // once.
        stopping_ = false;
    }
    // The thread works on a plain pointer, which stays valid because Stop joins the thread before
    // it resets server_. The loop after the launch holds Start back until the server reports that
    // it is running.
    httplib::Server* server = server_.get();
    thread_ = std::thread([server] { server->listen_after_bind(); });
    while (!server->is_running()) std::this_thread::yield();
    return true;
}

// Does nothing on a server that is not running, so the destructor can call it after an explicit
// Stop.
void TestServer::Stop() {
    if (!server_) return;
    {
        // Setting the flag under the mutex keeps a waiter from testing it just before the change
        // and then missing the notification.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    server_->stop();
    // Idle keep-alive connections would otherwise hold the workers for the keep-alive time.
    ShutdownConnections(port_, -1);
    // The join has to follow the shutdowns above and precede the reset, as the thread still uses
    // the server object.
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

std::string TestServer::Url(const std::string& path) const {
    return std::string(options_.https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void TestServer::SetFault(Fault fault, std::string pathPrefix, int times) {
    std::lock_guard lock(mutex_);
    // Rules add up and the oldest match wins, so a new rule does not override an earlier endless
    // one on the same paths; ClearFaults has to come first.
    rules_.push_back({fault, std::move(pathPrefix), times});
}

void TestServer::ClearFaults() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

void TestServer::SetDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

void TestServer::Handle(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_.push_back({method, path, std::move(handler)});
}

std::vector<TestServer::Request> TestServer::Requests() const {
    // The result is a copy, so a test can walk through it while further requests are being
    // recorded.
    std::lock_guard lock(mutex_);
    return requests_;
}

void TestServer::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

int TestServer::CountRequests(const std::string& pathPrefix) const {
    std::lock_guard lock(mutex_);
    return int(std::count_if(requests_.begin(), requests_.end(),
                             [&](const Request& r) { return r.path.rfind(pathPrefix, 0) == 0; }));
}

// Picks the first rule that matches the path and still has uses left, and spends one use. With
// Status500 on "/a" for 2 requests followed by an endless Delay on every path, "/a/x" gets 500
// twice and is delayed from the third request on. Spent rules stay in the list at 0 and are passed
// over; a negative count is never lowered.
TestServer::Fault TestServer::TakeFault(const std::string& path) {
    std::lock_guard lock(mutex_);
    for (Rule& rule : rules_) {
        if (rule.remaining == 0 || path.rfind(rule.prefix, 0) != 0) continue;
        if (rule.remaining > 0) rule.remaining--;
        return rule.fault;
    }
    return Fault::None;
}

void TestServer::SetDripInterval(std::chrono::milliseconds interval) {
    std::lock_guard lock(mutex_);
    dripInterval_ = interval;
}

bool TestServer::WaitUnlessStopping(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    // wait_for returns the value of stopping_ at the end, hence the negation. The mutex is
    // released during the wait, so other requests are still served.
    return !stopSignal_.wait_for(lock, wait, [this] { return stopping_; });
}

// Sets up bodies that cpp-httplib pulls from a provider after Serve has returned. It asks again
// until the announced length is written, and a provider that returns false ends the response
// early. Each provider returns false once the server is stopping, so none of them can hold up
// Stop.
void TestServer::ServeSlowly(httplib::Response& response, Fault fault) {
    constexpr size_t kAnnounced = size_t(1) << 20;
    response.status = 200;
    if (fault == Fault::StallAfterHeaders) {
        // The headers go out before the provider is first asked; it then never gives a byte.
        response.set_content_provider(kAnnounced, "application/octet-stream",
                                      [this](size_t, size_t, httplib::DataSink&) {
                                          // Returning true without writing makes the library ask
                                          // again; the 50 ms wait keeps that from becoming a busy
                                          // loop.
                                          return WaitUnlessStopping(std::chrono::milliseconds(50));
                                      });
        return;
    }
    if (fault == Fault::HugeBody) {
        response.set_content_provider(size_t(600) << 20, "application/octet-stream",
                                      [this](size_t, size_t length, httplib::DataSink& sink) {
                                          // One shared block of 64 KiB serves all such responses,
                                          // so the 600 MiB take about 9600 writes and no buffer of
                                          // that size.
                                          static const std::string zeros(size_t(64) << 10, '\0');
                                          if (!sink.write(zeros.data(), std::min(length, zeros.size()))) return false;
                                          // A wait of zero only checks whether the server is
                                          // stopping.
                                          return WaitUnlessStopping(std::chrono::milliseconds(0));
                                      });
        return;
    }
    std::chrono::milliseconds interval;
    {
        // The interval is read once for each response, so SetDripInterval affects later responses
        // and not one under way. At the default 100 ms the full 1 MiB would take about 29 hours,
        // so in practice the client or Stop ends it.
        std::lock_guard lock(mutex_);
        interval = dripInterval_;
    }
    response.set_content_provider(kAnnounced, "application/octet-stream",
                                  [this, interval](size_t, size_t, httplib::DataSink& sink) {
                                      const char byte = 'x';
                                      if (!sink.write(&byte, 1)) return false;
                                      return WaitUnlessStopping(interval);
                                  });
}

void TestServer::WaitDelay() {
    std::unique_lock lock(mutex_);
    // The outcome is ignored: a delay cut short by Stop still goes on to the normal answer.
    stopSignal_.wait_for(lock, delay_, [this] { return stopping_; });
}

void TestServer::Serve(const httplib::Request& request, httplib::Response& response) {
    // Ranges are answered here (or ignored on purpose), never by the library behind our back.
    const_cast<httplib::Request&>(request).ranges.clear();

    Request record;
    record.method = request.method;
    record.path = request.path;
    record.target = request.target;
    record.body = request.body;
    for (const auto& [key, value] : request.headers) record.headers.emplace_back(key, value);
    for (const auto& [key, value] : request.params) record.params.emplace_back(key, value);
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Recorded before any fault is applied, so dropped and unanswered requests are counted
        // too.
        requests_.push_back(record);
        for (const Route& route : routes_) {
            // There is no break, so the last route registered for a method and path wins. The
            // handler is copied and later called without the lock, which lets it use the server's
            // own methods, such as SetFault or Requests, without a deadlock.
            if (route.method == request.method && route.path == request.path) handler = route.handler;
        }
    }

    Fault fault = TakeFault(request.path);
    switch (fault) {
        case Fault::Delay: WaitDelay(); break;
        case Fault::Status500:
            response.status = 500;
            response.set_content("Internal Server Error", "text/plain");
            return;
        // The socket is already shut down when this returns, so whatever the library then tries to
        // send does not reach the client.
        case Fault::DropConnection: ShutdownConnections(port_, request.remote_port); return;
        case Fault::NoAnswer:
            // The hour is only an upper bound; Stop ends the wait early.
            WaitUnlessStopping(std::chrono::hours(1));
            ShutdownConnections(port_, request.remote_port);
            return;
        case Fault::StallAfterHeaders:
        case Fault::Drip:
        case Fault::HugeBody: ServeSlowly(response, fault); return;
        case Fault::EmptyBody:
            response.status = 200;
            response.set_content("", "application/octet-stream");
            return;
        // PartialBody and IgnoreRange take effect further down, where the body is known.
        default: break;
    }

    std::string body;
    std::string contentType;
    // A route comes before the folder and the echo, and its reply can still be cut by PartialBody.
    if (handler) {
        Reply reply = handler(record);
        response.status = reply.status;
        for (const auto& [key, value] : reply.headers) response.set_header(key, value);
        body = std::move(reply.body);
        contentType = reply.contentType;
    } else if (request.method == "GET" || request.method == "HEAD") {
        ServeFile(request, response, fault);
        return;
    } else if (request.method == "POST" || request.method == "PUT") {
        response.status = 200;
        response.set_header("X-Echo-Method", request.method);
        body = request.body;
        contentType = request.get_header_value("Content-Type");
        if (contentType.empty()) contentType = "application/octet-stream";
    } else {
        response.status = 405;
        body = "Method Not Allowed";
        contentType = "text/plain";
    }

    if (fault == Fault::PartialBody && !body.empty()) {
        // The provider runs after this function has returned, so it shares ownership of the body
        // instead of referring to a local.
        auto shared = std::make_shared<std::string>(std::move(body));
        response.set_content_provider(shared->size(), contentType,
                                      [shared](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset > 0) return false;
                                          // A body of 10 bytes is announced as 10 but only 5 are
                                          // sent; returning false then ends the response.
                                          sink.write(shared->data(), shared->size() / 2);
                                          return false;
                                      });
        return;
    }
    response.set_content(body, contentType);
}

void TestServer::ServeFile(const httplib::Request& request, httplib::Response& response, Fault fault) {
    const std::string& path = request.path;
    // A null character would end the name early at c_str(), so the file opened would differ from
    // the path that was checked.
    bool unsafe = options_.root.empty() || path.empty() || path[0] != '/' || path.find('\0') != std::string::npos;
    for (size_t start = 0; !unsafe && start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Only a whole segment equal to ".." is refused: "/a/../b" gives 404, while "/a..b" is an
        // ordinary name.
        if (path.compare(start, end - start, "..") == 0) unsafe = true;
        start = end + 1;
    }
    struct stat info {};
    std::string file = options_.root + path;
    if (unsafe || stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        response.status = 404;
        response.set_content("Not Found", "text/plain");
        return;
    }
    uint64_t size = uint64_t(info.st_size);
    uint64_t first = 0, length = size;
    std::string rangeHeader = request.get_header_value("Range");
    if (!rangeHeader.empty() && fault != Fault::IgnoreRange) {
        auto range = ParseRange(rangeHeader, size);
        // ParseRange marks an unsatisfiable range with `first` equal to the size. A header it
        // cannot read gives nullopt instead, and the whole file is sent with 200.
        if (range && range->first >= size) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(size));
            response.set_content("", "text/plain");
            return;
        }
        if (range) {
            first = range->first;
            // Both ends are inclusive: "bytes=100-199" of 1000 bytes gives a length of 100 and the
            // header "bytes 100-199/1000".
            length = range->second - range->first + 1;
            response.status = 206;
            response.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                     std::to_string(range->second) + "/" + std::to_string(size));
        }
    }
    if (response.status != 206) response.status = 200;
    response.set_header("Accept-Ranges", "bytes");
    std::string contentType = ContentTypeFor(path);
    if (request.method == "HEAD") {
        // HEAD announces the length that a GET with the same range would have, without opening the
        // file.
        response.set_header("Content-Length", std::to_string(length));
        return;
    }
    if (fault == Fault::PartialBody && length > 0) {
        response.set_content_provider(size_t(length), contentType,
                                      [file, first, length](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset > 0) return false;
                                          std::string half;
                                          if (ReadSlice(file, first, length / 2, half)) sink.write(half.data(), half.size());
                                          return false;
                                      });
        return;
    }
    std::string body;
    // A file that cannot be opened, or that has shrunk since stat, fails here and is answered with
    // 500 instead of a short body.
    if (!ReadSlice(file, first, length, body)) {
        response.status = 500;
        response.set_content("Read failed", "text/plain");
        return;
    }
    response.set_content(body, contentType);
}

}  // namespace pbtest
