#include "tools/bookserver/BookServer.h"

#include <httplib.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/rand.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/io/Files.h"
#include "engine/io/PathGuard.h"
#include "foundation/data/BOR.h"
#include "tools/bookserver/BookApi.h"
#include "tools/bookserver/ServerCertificates.h"
#include "tools/bookserver/ServerDatabase.h"

namespace BookServer {
namespace {

constexpr const char* kApiPath = "/api/bookstore.bor";
constexpr size_t kWorkers = 256;
constexpr size_t kKeptRequests = 20000;

bool NamesEqual(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int SocketPort(int fd, bool peer) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int rc = peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                        : getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    if (rc != 0 || address.ss_family != AF_INET) return -1;
    return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// Shuts down this process's accepted sockets on the server's port (all of them, or the one of a
// client port): idle keep-alive connections would otherwise hold the workers after stop().
void ShutdownSockets(int serverPort, int remotePort) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    std::vector<int> fds;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') fds.push_back(std::atoi(entry->d_name));
    closedir(dir);
    for (int fd : fds) {
        struct stat info {};
        if (fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode) || SocketPort(fd, false) != serverPort) continue;
        const int peer = SocketPort(fd, true);
        if (peer < 0 || (remotePort >= 0 && peer != remotePort)) continue;
        shutdown(fd, SHUT_RDWR);
    }
}

std::string RandomAccessKey() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char raw[16];
    RAND_bytes(raw, sizeof raw);
    std::string key;
    for (unsigned char c : raw) key += letters[c % (sizeof letters - 1)];
    return key;
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string ContentType(const std::string& path) {
    static const std::vector<std::pair<std::string, std::string>> types = {
        {".zip", "application/zip"}, {".jpg", "image/jpeg"}, {".png", "image/png"}, {".json", "application/json"}, {".time", "text/plain"},
    };
    for (const auto& [ext, type] : types)
        if (path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0) return type;
    return "application/octet-stream";
}

// "bytes=first-last" or "bytes=first-" against a size; nullopt for anything else.
std::optional<std::pair<uint64_t, uint64_t>> ParseRange(const std::string& header, uint64_t size) {
    if (header.rfind("bytes=", 0) != 0 || header.find(',') != std::string::npos) return std::nullopt;
    const std::string range = header.substr(6);
    const size_t dash = range.find('-');
    if (dash == std::string::npos || dash == 0) return std::nullopt;
    const std::string a = range.substr(0, dash), b = range.substr(dash + 1);
    auto digits = [](const std::string& s) { return !s.empty() && s.size() < 19 && std::all_of(s.begin(), s.end(), ::isdigit); };
    if (!digits(a) || (!b.empty() && !digits(b))) return std::nullopt;
    const uint64_t first = std::stoull(a);
    uint64_t last = b.empty() ? size - 1 : std::stoull(b);
    if (last < first) return std::nullopt;
    if (size > 0) last = std::min(last, size - 1);
    return std::make_pair(first, last);
}

}  // namespace

std::string BookServer::Request::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (NamesEqual(key, name)) return value;
    return "";
}

BookServer::BookServer(Options options) : options_(std::move(options)) {}

BookServer::~BookServer() { Stop(); }

bool BookServer::LoadConfiguration(Options& options, std::string* error) {
    if (!engine::Files::CreateDirectories(options.folder)) {
        if (error) *error = "cannot create the server folder " + options.folder;
        return false;
    }
    const std::string path = options.folder + "/bookserver.conf";
    std::string accessKey, store;
    int port = 0;
    if (std::optional<std::string> text = engine::Files::ReadText(path)) {
        std::istringstream lines(*text);
        for (std::string line; std::getline(lines, line);) {
            const size_t equals = line.find('=');
            if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
            const std::string name = Trim(line.substr(0, equals)), value = Trim(line.substr(equals + 1));
            if (name == "access_key") accessKey = value;
            if (name == "store") store = value;
            if (name == "port") port = std::atoi(value.c_str());
        }
    }
    if (accessKey.empty()) {
        accessKey = RandomAccessKey();
        std::ostringstream conf;
        conf << "# The development book server's settings. Clients send access_key as X-AccessKey.\n"
             << "access_key = " << accessKey << "\nstore = " << (store.empty() ? kDefaultStore : store) << "\nport = " << port << "\n";
        if (!engine::Files::WriteAtomic(path, conf.str())) {
            if (error) *error = "cannot write the configuration " + path;
            return false;
        }
    }
    if (options.accessKey.empty()) options.accessKey = accessKey;
    if (options.storeName.empty()) options.storeName = store.empty() ? kDefaultStore : store;
    if (options.port == 0) options.port = port;
    return true;
}

bool BookServer::Start() {
    if (server_) return true;
    if (!LoadConfiguration(options_, &error_)) return false;
    std::optional<ServerCertificates> certificates =
        options_.badCertificate ? ServerCertificates::Untrusted(options_.folder, &error_) : ServerCertificates::Ensure(options_.folder, &error_);
    if (!certificates) return false;
    if (!database_) database_ = ServerDatabase::Open(options_.folder + "/bookserver.db", &error_);
    if (!database_) return false;
    engine::Files::CreateDirectories(contentFolder());

    auto server = std::make_unique<httplib::SSLServer>(certificates->serverCert.c_str(), certificates->serverKey.c_str());
    if (!server->is_valid()) {
        error_ = "cannot load the server certificate " + certificates->serverCert;
        return false;
    }
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { Serve(request, response); };
    server->Get(".*", handler);
    server->Post(".*", handler);
    server->set_payload_max_length(size_t(64) << 20);
    // A worker stays with its connection while the client keeps it open: enough of them for a
    // few hundred clients at once (a store front asking for covers and the catalogue), and an idle
    // connection gives its worker back after a short wait.
    server->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server->set_keep_alive_timeout(2);
    server->set_keep_alive_max_count(1000);
    // Headers and body go in separate writes: without this each small answer waits for the
    // client's delayed acknowledgement.
    server->set_tcp_nodelay(true);
    // The library listens with a backlog of 5: a burst of clients would have their connections
    // dropped and retried a second later. The listening socket gets a real backlog once bound.
    auto listening = std::make_shared<int>(-1);
    server->set_socket_options([listening](int sock) {
        httplib::default_socket_options(sock);
        *listening = sock;
    });
    port_ = options_.port > 0 ? (server->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1) : server->bind_to_any_port("127.0.0.1");
    if (port_ > 0 && *listening >= 0) ::listen(*listening, 1024);
    if (port_ <= 0) {
        error_ = "cannot listen on 127.0.0.1" + (options_.port > 0 ? ":" + std::to_string(options_.port) : std::string());
        port_ = 0;
        return false;
    }
    api_ = std::make_unique<BookApi>(*database_, contentFolder(), ContentUrl());
    {
        std::lock_guard lock(mutex_);
        releasing_ = false;
    }
    httplib::Server* listener = server.get();
    server_ = std::move(server);
    thread_ = std::thread([listener] { listener->listen_after_bind(); });
    for (int i = 0; i < 5000 && !listener->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void BookServer::Stop() {
    if (!server_) return;
    {
        std::lock_guard lock(mutex_);
        releasing_ = true;
    }
    release_.notify_all();
    server_->stop();
    CloseConnections();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

void BookServer::CloseConnections() { ShutdownSockets(port_, -1); }

std::string BookServer::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }

void BookServer::SetFault(Fault fault, std::string pathPrefix, int times) {
    std::lock_guard lock(mutex_);
    rules_.push_back({fault, std::move(pathPrefix), times});
}

void BookServer::ClearFaults() {
    {
        std::lock_guard lock(mutex_);
        rules_.clear();
        ++faultGeneration_;
    }
    release_.notify_all();
}

void BookServer::SetDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

std::optional<BookServer::Fault> BookServer::FaultNamed(const std::string& name) {
    static const std::vector<std::pair<std::string, Fault>> names = {
        {"delay", Fault::Delay},           {"stall", Fault::Stall},
        {"status500", Fault::Status500},   {"drop", Fault::DropMidBody},
        {"ok200", Fault::OkInsteadOfPartial}, {"wrong-range", Fault::WrongContentRange},
        {"no-range", Fault::NoRangeSupport}, {"empty-chunk", Fault::EmptyChunk},
    };
    for (const auto& [text, fault] : names)
        if (text == name) return fault;
    return std::nullopt;
}

std::vector<BookServer::Request> BookServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int BookServer::CountRequests(const std::string& pathPrefix) const {
    std::lock_guard lock(mutex_);
    return int(std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.path.rfind(pathPrefix, 0) == 0; }));
}

void BookServer::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

BookServer::Fault BookServer::TakeFault(const std::string& path) {
    std::lock_guard lock(mutex_);
    for (Rule& rule : rules_) {
        if (rule.remaining == 0 || path.rfind(rule.prefix, 0) != 0) continue;
        if (rule.remaining > 0) --rule.remaining;
        return rule.fault;
    }
    return Fault::None;
}

bool BookServer::WaitUnlessReleased(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    const uint64_t generation = faultGeneration_;
    return !release_.wait_for(lock, wait, [&] { return releasing_ || faultGeneration_ != generation; });
}

void BookServer::Serve(const httplib::Request& request, httplib::Response& response) {
    // Ranges are answered here (or mishandled on purpose), never by the library behind our back.
    const_cast<httplib::Request&>(request).ranges.clear();
    Request record{request.method, request.path, request.target, request.path == kApiPath ? request.body : std::string(), {}};
    for (const auto& [name, value] : request.headers) record.headers.emplace_back(name, value);
    {
        std::lock_guard lock(mutex_);
        // A long-running server keeps the recent requests only.
        if (requests_.size() >= kKeptRequests) requests_.erase(requests_.begin(), requests_.begin() + kKeptRequests / 2);
        requests_.push_back(std::move(record));
    }
    const Fault fault = TakeFault(request.path);
    switch (fault) {
        case Fault::Delay: {
            std::chrono::milliseconds delay;
            {
                std::lock_guard lock(mutex_);
                delay = delay_;
            }
            WaitUnlessReleased(delay);
            break;
        }
        case Fault::Stall:
            WaitUnlessReleased(std::chrono::minutes(10));
            ShutdownSockets(port_, request.remote_port);
            return;
        case Fault::Status500:
            response.status = 500;
            response.set_content("Internal Server Error", "text/plain");
            return;
        default: break;
    }
    if (request.path == kApiPath && request.method == "POST") return ServeApi(request, response, fault);
    if (request.method == "GET" && request.path == "/timestamp") {
        // The time service: Unix seconds as text.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        response.set_content(std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count()), "text/plain");
        return;
    }
    const std::string prefix = "/" + options_.storeName + "/";
    if (request.method == "GET" && request.path.rfind(prefix, 0) == 0) return ServeContent(request, response, fault);
    response.status = 404;
    response.set_content("Not Found: " + request.path, "text/plain");
}

void BookServer::SendHalf(httplib::Response& response, std::string body, const std::string& contentType) {
    auto shared = std::make_shared<std::string>(std::move(body));
    response.set_content_provider(shared->size(), contentType, [shared](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset == 0) sink.write(shared->data(), shared->size() / 2);
        return false;
    });
}

void BookServer::ServeApi(const httplib::Request& request, httplib::Response& response, Fault fault) {
    if (request.get_header_value("X-AccessKey") != options_.accessKey) {
        response.status = 403;
        response.set_content("Forbidden: the X-AccessKey header does not match the server's access key", "text/plain");
        return;
    }
    const DecodeResult decoded = BOR::Decode(std::span(reinterpret_cast<const uint8_t*>(request.body.data()), request.body.size()));
    if (!decoded || !decoded.value.IsList()) {
        response.status = 400;
        response.set_content("Bad Request: the body is not a BOR list of calls (" + decoded.Message() + ")", "text/plain");
        return;
    }
    const std::string userKey = request.get_header_value("X-UserKey");
    auto replies = std::make_shared<ArrayList>();
    for (const Value& call : *decoded.value.AsList()) {
        const TablePtr table = call.IsTable() ? call.AsTable() : nullptr;
        const Value* id = table ? table->Get("id") : nullptr;
        const Value* method = table ? table->Get("method") : nullptr;
        const Value* params = table ? table->Get("params") : nullptr;
        Value reply = method && method->IsString()
                          ? api_->Call(method->AsString(), params && params->IsTable() ? *params->AsTable() : Hashtable(), userKey)
                          : BookApi::Error(400, "a call needs a method");
        reply.AsTable()->Set("id", id ? *id : Value());
        reply.AsTable()->Set("jsonrpc", Value("2.0"));
        replies->Add(std::move(reply));
    }
    const Value answer = replies->Count() == 1 ? (*replies)[0] : Value(replies);
    EncodeResult bytes = BOR::Encode(answer);
    std::string body(bytes.value.begin(), bytes.value.end());
    response.status = 200;
    if (fault == Fault::DropMidBody) return SendHalf(response, std::move(body), "application/octet-stream");
    response.set_content(body, "application/octet-stream");
}

void BookServer::ServeContent(const httplib::Request& request, httplib::Response& response, Fault fault) {
    const std::string relative = request.path.substr(options_.storeName.size() + 2);
    std::optional<std::string> file = engine::PathGuard::Resolve(contentFolder(), relative);
    struct stat info {};
    if (!file || stat(file->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        response.status = 404;
        response.set_content("Not Found: " + request.path, "text/plain");
        return;
    }
    const uint64_t size = uint64_t(info.st_size);
    std::string etag = "\"";
    etag += std::to_string(size) + "-" + std::to_string(int64_t(info.st_mtime));
    etag += '"';
    uint64_t first = 0, length = size;
    const std::string rangeHeader = request.get_header_value("Range");
    const std::string ifRange = request.get_header_value("If-Range");
    const bool ranged = !rangeHeader.empty() && fault != Fault::NoRangeSupport && (ifRange.empty() || ifRange == etag);
    response.status = 200;
    if (fault != Fault::NoRangeSupport) {
        response.set_header("Accept-Ranges", "bytes");
        response.set_header("ETag", etag);
    }
    if (ranged) {
        const auto range = ParseRange(rangeHeader, size);
        if (!range || range->first >= size) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(size));
            response.set_content("Range Not Satisfiable", "text/plain");
            return;
        }
        first = range->first;
        length = range->second - first + 1;
        const uint64_t shown = fault == Fault::WrongContentRange ? first + 1 : first;
        response.set_header("Content-Range", "bytes " + std::to_string(shown) + "-" + std::to_string(range->second) + "/" + std::to_string(size));
        response.status = fault == Fault::OkInsteadOfPartial ? 200 : 206;
        if (fault == Fault::EmptyChunk) {
            response.set_content("", ContentType(relative));
            return;
        }
    }
    const int fd = open(file->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        response.status = 500;
        response.set_content("cannot read " + request.path, "text/plain");
        return;
    }
    auto descriptor = std::shared_ptr<int>(new int(fd), [](int* p) {
        close(*p);
        delete p;
    });
    const uint64_t limit = fault == Fault::DropMidBody ? length / 2 : length;
    response.set_content_provider(size_t(length), ContentType(relative),
                                  [descriptor, first, limit](size_t offset, size_t wanted, httplib::DataSink& sink) {
                                      if (offset >= limit) return false;  // cut short on purpose
                                      char buffer[256 * 1024];
                                      const size_t n = std::min({wanted, sizeof buffer, size_t(limit - offset)});
                                      const ssize_t got = pread(*descriptor, buffer, n, off_t(first + offset));
                                      return got > 0 && sink.write(buffer, size_t(got));
                                  });
}

}  // namespace BookServer
