/*
 * Runs HTTP(S) and file transfers through one shared curl multi handle, so that several can
 * progress without blocking the main thread. Send sets up an easy handle and adds it to the multi
 * handle; Pump then lets curl move data, and the static callbacks fill in the request's headers,
 * body and progress. An ended transfer goes through Finish, which records the outcome and frees
 * the curl handle, and only then do completion handlers run. The driver finds requests by id in
 * its live map, so one destroyed by a handler is skipped. Headers and body must be set before
 * Send, which passes them to curl.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// The one multi handle and the book-keeping of live requests. Main thread only.
struct WebRequestDriver {
    CURLM* multi = nullptr;
    // Ids are not reused, so an id left in a queue after its request is destroyed cannot match a
    // newer request, as a raw pointer might.
    uint64_t nextId = 1;
    std::unordered_map<uint64_t, WebRequest*> live;  // every request not yet destroyed
    int inMulti = 0;                                   // transfers inside the multi handle
    std::string defaultCaBundle;
    uint64_t defaultMaxResponseBytes = uint64_t(1) << 30;
    bool hooked = false;
    // Ids of requests whose Send failed, held until the next Pump so that their handlers are not
    // called from inside Send.
    std::vector<uint64_t> failedAtSend;

    static WebRequestDriver& Get() {
        // Never destroyed: a request kept in a static may still be released after main returns.
        static WebRequestDriver* driver = new WebRequestDriver;
        return *driver;
    }

    WebRequestDriver() {
        static std::once_flag once;
        // curl's global set-up has to come before the multi handle is made.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        if (const char* env = std::getenv("PB_CA_BUNDLE")) defaultCaBundle = env;
    }

    // Appends a piece of the body to data_. Returning anything other than the number of bytes
    // offered tells curl to stop the transfer, and tooLarge_ lets Finish tell this case from other
    // write errors.
    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<WebRequest*>(user);
        size_t bytes = size * count;
        if (request->data_.empty()) {
            // The first bytes of the body: a length announced past the cap refuses it before any
            // is taken (the progress callback may come only after a few buffers have arrived).
            curl_off_t announced = -1;
            if (curl_easy_getinfo(static_cast<CURL*>(request->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) ==
                    CURLE_OK &&
                announced > 0 && uint64_t(announced) > request->maxResponseBytes_) {
                request->tooLarge_ = true;
                return 0;
            }
        }
        // Still needed when no length was announced. With a cap of 1000 and 900 bytes held, a
        // piece of 100 is taken, while one of 200 is refused whole.
        if (request->data_.size() + bytes > request->maxResponseBytes_) {
            request->tooLarge_ = true;
            return 0;  // makes curl end the transfer with a write error
        }
        request->data_.insert(request->data_.end(), data, data + bytes);
        return bytes;
    }

    // Receives one header line per call. Lines that are ignored still return their full size,
    // since a smaller number would make curl abort the transfer.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto* request = static_cast<WebRequest*>(user);
        size_t bytes = size * count;
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new response (after a redirect or an interim 100): only the last one's fields count.
            request->responseHeaders_.Clear();
            request->statusLine_ = std::string(line);
            return bytes;
        }
        if (line.empty()) return bytes;
        if ((line.front() == ' ' || line.front() == '\t') && !request->responseHeaders_.empty()) {
            // An old-style folded continuation of the previous field.
            std::string more(1, ' ');
            more += Trim(line);
            request->responseHeaders_.AppendToLast(more);
            return bytes;
        }
        // Only the first colon separates, so "X-Time: 10:20:30" splits at index 6 and the value
        // keeps its own colons. A line with no colon or no name is dropped.
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return bytes;
        request->responseHeaders_.Add(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        return bytes;
    }

    static int OnProgress(void* user, curl_off_t dlTotal, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow) {
        auto* request = static_cast<WebRequest*>(user);
        request->downloadTotal_ = dlTotal;
        request->uploadTotal_ = ulTotal;
        request->uploadNow_ = ulNow;
        if (dlTotal > 0 && uint64_t(dlTotal) > request->maxResponseBytes_) {
            // The announced length is past the cap: no point in taking any of it.
            request->tooLarge_ = true;
            return 1;
        }
        return 0;
    }

    // One slot index for the whole process, reserved on first use; OnSslContext stores the request
    // under it and OnVerify reads it back.
    static int SslDataIndex() {
        static int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
        return index;
    }

    // OpenSSL calls this for the certificates of the chain in turn. Only the leaf, at depth 0,
    // goes to the request's handler; the others keep the result of the normal check. Returning 0
    // ends the handshake.
    static int OnVerify(int preverifyOk, X509_STORE_CTX* store) {
        if (!preverifyOk) return 0;  // the chain failed: nothing here may overrule that
        if (X509_STORE_CTX_get_error_depth(store) != 0) return 1;
        auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
        if (!ssl) return 0;
        auto* request = static_cast<WebRequest*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), SslDataIndex()));
        if (!request || !request->certificateHandler_) return 1;
        X509* cert = X509_STORE_CTX_get_current_cert(store);
        WebRequest::Certificate info;
        // The first call only measures the encoding. The second writes it and moves the pointer it
        // is given, which is why it gets the copy `out`.
        int length = i2d_X509(cert, nullptr);
        if (length > 0) {
            info.der.resize(size_t(length));
            unsigned char* out = info.der.data();
            i2d_X509(cert, &out);
        }
        char buffer[512];
        // The buffer can be used twice because each name is copied into its string before the next
        // call overwrites it.
        info.subject = X509_NAME_oneline(X509_get_subject_name(cert), buffer, sizeof buffer);
        info.issuer = X509_NAME_oneline(X509_get_issuer_name(cert), buffer, sizeof buffer);
        bool accepted = false;
        // An exception must not unwind through the C frames of OpenSSL and curl, so a handler that
        // throws counts as a refusal.
        try {
            accepted = request->certificateHandler_(info);
        } catch (...) {
            accepted = false;
        }
        if (!accepted) {
            request->certificateRefused_ = true;
            X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
            return 0;
        }
        return 1;
    }

    // curl calls this with a new TLS context before the handshake. `user` is the request that
    // Configure set as CURLOPT_SSL_CTX_DATA.
    static CURLcode OnSslContext(CURL*, void* sslContext, void* user) {
        auto* ctx = static_cast<SSL_CTX*>(sslContext);
        SSL_CTX_set_ex_data(ctx, SslDataIndex(), user);
        // Keeps peer verification on and adds our check of the leaf after the chain's own.
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, &OnVerify);
        return CURLE_OK;
    }

    // The result is a view into the caller's characters, so it is valid only as long as they are.
    static std::string_view Trim(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    }

    // Once a frame, after the behaviours' Update: routines that wait on a request see its end in
    // the same frame. The subscription lives as long as the engine (it survives Reset).
    void HookIntoFrames() {
        // One subscription serves all requests; a second would pump twice a frame.
        if (hooked) return;
        hooked = true;
        Engine::Instance().onUpdate.Add([this] { Pump(); });
    }

    // Delivers failed sends and moves the running transfers on. Results are first copied out of
    // curl's messages, because Finish removes the easy handle and a message does not outlive that.
    void Pump() {
        if (inMulti == 0 && failedAtSend.empty()) return;
        std::vector<std::pair<uint64_t, int>> finished;
        // Requests that failed in Send complete here too, so a caller waiting on its handler hears.
        std::vector<uint64_t> notify;
        // Taking the whole list leaves an empty one behind, so a Send that fails inside a handler
        // waits for the next Pump and does not change the list being walked.
        notify.swap(failedAtSend);
        if (inMulti > 0) {
            int stillRunning = 0;
            curl_multi_perform(multi, &stillRunning);
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            WebRequest* request = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
            if (request) finished.emplace_back(request->id_, int(message->data.result));
        }
        // Finish all first, then call handlers: a handler may destroy any request, this one included.
        for (auto& [id, code] : finished) {
            auto it = live.find(id);
            if (it != live.end()) it->second->Finish(code);
            notify.push_back(id);
        }
        for (uint64_t id : notify) {
            auto it = live.find(id);
            if (it == live.end() || !it->second->onComplete_) continue;
            // Called through a copy, since the handler may destroy the request or replace
            // onComplete_ while it is running.
            WebRequest::CompletionHandler handler = it->second->onComplete_;
            handler(*it->second);
        }
    }
};

// The size cap is copied here, so a later change of the default does not touch this request. The
// default CA bundle, by contrast, is read when the request is sent.
WebRequest::WebRequest(Method method, std::string url)
    : method_(method), url_(std::move(url)), maxResponseBytes_(WebRequestDriver::Get().defaultMaxResponseBytes) {
    WebRequestDriver& driver = WebRequestDriver::Get();
    id_ = driver.nextId++;
    driver.live[id_] = this;
}

// Takes a running transfer out of curl before the members that curl points at, such as the body
// and the error buffer, are gone. No completion handler is called.
WebRequest::~WebRequest() {
    ReleaseHandle();
    WebRequestDriver::Get().live.erase(id_);
}

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_unique<WebRequest>(Method::Get, std::move(url));
}

std::unique_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<uint8_t> body, std::string contentType) {
    auto request = std::make_unique<WebRequest>(Method::Post, std::move(url));
    request->SetBody(std::move(body), std::move(contentType));
    return request;
}

void WebRequest::SetRequestHeader(std::string_view name, std::string_view value) {
    requestHeaders_.Set(name, value);
}

// hasBody_ records that a body was given even if it is empty. An empty content type leaves the
// headers as they are.
void WebRequest::SetBody(std::vector<uint8_t> body, std::string contentType) {
    body_ = std::move(body);
    hasBody_ = true;
    if (!contentType.empty()) requestHeaders_.Set("Content-Type", contentType);
}

// SetRange(0, 99) gives "bytes=0-99", which is 100 bytes; SetRange(500) gives "bytes=500-", from
// there to the end.
void WebRequest::SetRange(uint64_t first, std::optional<uint64_t> last) {
    std::string value = "bytes=" + std::to_string(first) + "-";
    if (last) value += std::to_string(*last);
    requestHeaders_.Set("Range", value);
}

void WebRequest::SetDefaultCaBundle(std::string path) { WebRequestDriver::Get().defaultCaBundle = std::move(path); }
std::string WebRequest::DefaultCaBundle() { return WebRequestDriver::Get().defaultCaBundle; }
void WebRequest::SetDefaultMaxResponseBytes(uint64_t bytes) { WebRequestDriver::Get().defaultMaxResponseBytes = bytes; }
int WebRequest::RunningCount() { return WebRequestDriver::Get().inMulti; }

namespace {

bool IsFileUrl(const std::string& url) {
    return url.size() >= 7 && HttpHeaders::NamesEqual(std::string_view(url).substr(0, 7), "file://");
}

// Book folders are turned into URLs by putting "file://" before a plain path, which may hold
// spaces and other bytes that a URL may not. Those are escaped; "%" is left alone so that a URL
// that is already escaped stays as it is.
std::string EscapeFileUrl(const std::string& url) {
    static constexpr std::string_view kUnsafe = "\"<>\\^`{|}";
    std::string out;
    out.reserve(url.size());
    // The bytes are read as unsigned so that those from 0x80 up give valid indexes into the hex
    // digits. A space (0x20) becomes "%20", and the two UTF-8 bytes C3 A9 become "%C3%A9".
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f || kUnsafe.find(char(c)) != std::string_view::npos) {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

// The proxy settings of the environment stay in force, except that loopback is never proxied.
std::string NoProxyList() {
    const char* env = std::getenv("no_proxy");
    if (!env) env = std::getenv("NO_PROXY");
    std::string list = env ? env : "";
    if (!list.empty()) list += ",";
    return list + "localhost,127.0.0.1,::1";
}

}  // namespace

// Builds the easy handle and the header list from the request's settings. On false, `problem`
// holds the reason, and the caller must call ReleaseHandle to free whatever was already made.
bool WebRequest::Configure(std::string& problem) {
    for (const auto& [name, value] : requestHeaders_.fields()) {
        if (!HttpHeaders::IsValidName(name) || !HttpHeaders::IsValidValue(value)) {
            problem = "Invalid request header: " + name;
            return false;
        }
    }
    CURL* easy = curl_easy_init();
    if (!easy) {
        problem = "Could not create a transfer";
        return false;
    }
    easy_ = easy;
    effectiveUrl_ = IsFileUrl(url_) ? EscapeFileUrl(url_) : url_;
    curl_easy_setopt(easy, CURLOPT_URL, effectiveUrl_.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    // curl keeps this pointer and writes to it during the transfer, so the buffer has to be a
    // member.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A server must never be able to send us to a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, followRedirects_ ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "picture-book/1.0");
    // Built once, so later changes to the environment have no effect.
    static const std::string noProxy = NoProxyList();
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());

    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes curl check that the certificate was issued for the host in the URL.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string& bundle = caBundle_.empty() ? WebRequestDriver::Get().defaultCaBundle : caBundle_;
    if (!bundle.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, bundle.c_str());
    if (certificateHandler_) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &WebRequestDriver::OnSslContext);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, this);
        // The handler must see a full handshake: no reused connection, no resumed session.
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    }

    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequestDriver::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequestDriver::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &WebRequestDriver::OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    // curl leaves progress reports off by default; without this OnProgress would not be called.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (timeoutSeconds_ > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(timeoutSeconds_ * 1000.0));

    switch (method_) {
        case Method::Get: curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); break;
        case Method::Head: curl_easy_setopt(easy, CURLOPT_NOBODY, 1L); break;
        case Method::Post: curl_easy_setopt(easy, CURLOPT_POST, 1L); break;
        case Method::Put: curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT"); break;
        case Method::Delete: curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE"); break;
    }
    if (method_ == Method::Post || method_ == Method::Put || hasBody_) {
        // The size is given explicitly because a body may contain zero bytes. curl does not copy
        // the data behind CURLOPT_POSTFIELDS, so body_ must stay unchanged until the transfer
        // ends. For PUT and DELETE the custom verb set above replaces POST.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body_.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.empty() ? "" : reinterpret_cast<const char*>(body_.data()));
        const bool omitType = std::any_of(omittedHeaders_.begin(), omittedHeaders_.end(),
                                          [](const std::string& name) { return HttpHeaders::NamesEqual(name, "Content-Type"); });
        // Without a type of our own, curl would label the body as a URL-encoded form.
        if (!omitType && !requestHeaders_.Contains("Content-Type")) requestHeaders_.Set("Content-Type", "application/octet-stream");
    }

    std::optional<std::string> range = requestHeaders_.Get("Range");
    bool fileRange = IsFileUrl(url_) && range && range->rfind("bytes=", 0) == 0;
    // curl wants the range without its unit, so "bytes=0-99" is passed as "0-99". The header
    // itself is then left out below.
    if (fileRange) curl_easy_setopt(easy, CURLOPT_RANGE, range->c_str() + 6);

    for (const auto& [name, value] : requestHeaders_.fields()) {
        if (fileRange && HttpHeaders::NamesEqual(name, "Range")) continue;
        // "Name;" is curl's way of sending a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        // curl_slist_append copies the text, so the temporary line may go; the list itself must
        // live as long as the transfer.
        headerList_ = curl_slist_append(headerList_, line.c_str());
    }
    // "Name:" with nothing after it is curl's way of dropping a header it would add itself.
    for (const std::string& name : omittedHeaders_) {
        if (!requestHeaders_.Contains(name)) headerList_ = curl_slist_append(headerList_, (name + ":").c_str());
    }
    // A raw body goes at once; waiting for a "100 Continue" only costs a round trip.
    if (!requestHeaders_.Contains("Expect")) headerList_ = curl_slist_append(headerList_, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList_);
    return true;
}

// Starts the transfer without waiting. A failure is not returned: the request is done at once with
// an error, and its handler is called at the next Pump.
void WebRequest::Send() {
    if (sent_) {
        Log::Warning("WebRequest sent twice: " + url_);
        return;
    }
    sent_ = true;
    WebRequestDriver& driver = WebRequestDriver::Get();
    driver.HookIntoFrames();
    std::string problem;
    if (!Configure(problem) || curl_multi_add_handle(driver.multi, easy_) != CURLM_OK) {
        ReleaseHandle();
        // An empty problem means that Configure succeeded and curl refused to add the handle.
        Fail(Result::ConnectionError, problem.empty() ? "Could not start the transfer" : problem);
        driver.failedAtSend.push_back(id_);
        return;
    }
    // The count and the flag change together, here and in ReleaseHandle, so each transfer is
    // counted off exactly once.
    driver.inMulti++;
    inMulti_ = true;
}

// Does nothing before Send or after the end. Body bytes already received are kept, and since the
// id is not queued, no completion handler follows.
void WebRequest::Abort() {
    if (!sent_ || isDone()) return;
    ReleaseHandle();
    Fail(Result::Aborted, "Request aborted", Failure::Aborted);
}

// May be called repeatedly, as the pointers are cleared. The order matters: the handle leaves the
// multi handle before its cleanup, and the header list is freed last because the easy handle
// refers to it.
void WebRequest::ReleaseHandle() {
    if (easy_) {
        if (inMulti_) {
            WebRequestDriver& driver = WebRequestDriver::Get();
            curl_multi_remove_handle(driver.multi, easy_);
            driver.inMulti--;
            inMulti_ = false;
        }
        curl_easy_cleanup(easy_);
        easy_ = nullptr;
    }
    if (headerList_) {
        curl_slist_free_all(headerList_);
        headerList_ = nullptr;
    }
}

// Only records the outcome. Setting result_ is what makes isDone true; the body, headers and
// status code stay readable.
void WebRequest::Fail(Result result, std::string message, Failure failure) {
    result_ = result;
    error_ = std::move(message);
    failure_ = failure;
}

namespace {

// Groups curl's codes into the causes that callers can tell apart. Stops made by our own callbacks
// are not recognised here; Finish sorts them out by their flags.
WebRequest::Failure FailureOf(CURLcode code) {
    using F = WebRequest::Failure;
    switch (code) {
        case CURLE_COULDNT_CONNECT: return F::Refused;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return F::UnknownHost;
        case CURLE_OPERATION_TIMEDOUT: return F::TimedOut;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CIPHER: return F::Tls;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return F::Certificate;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING: return F::CutShort;
        default: return F::Other;
    }
}

}  // namespace

void WebRequest::Finish(int code) {
    auto curlCode = static_cast<CURLcode>(code);
    // The status has to be read while the easy handle still exists.
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &responseCode_);
    std::string detail = errorBuffer_;
    ReleaseHandle();
    if (curlCode != CURLE_OK) {
        std::string message = curl_easy_strerror(curlCode);
        Failure failure = FailureOf(curlCode);
        // Our own flags come first, because curl sees only a failed write, an aborted callback or
        // a failed handshake and its message would hide the real cause.
        if (tooLarge_) {
            message = "Response too large";
            failure = Failure::TooLarge;
        } else if (certificateRefused_) {
            message = "Certificate refused";
            failure = Failure::Certificate;
        } else if (!detail.empty()) {
            message += ": " + detail;
        }
        Fail(Result::ConnectionError, message, failure);
        return;
    }
    if (responseCode_ >= 400) {
        // "HTTP/1.1 404 Not Found" -> "HTTP 404 Not Found"
        std::string reason;
        // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the reason starts at 13.
        // Without a second space the message is just "HTTP 404".
        size_t first = statusLine_.find(' ');
        size_t second = first == std::string::npos ? std::string::npos : statusLine_.find(' ', first + 1);
        if (second != std::string::npos) reason = statusLine_.substr(second + 1);
        Fail(Result::ProtocolError, "HTTP " + std::to_string(responseCode_) + (reason.empty() ? "" : " " + reason),
             Failure::Http);
        return;
    }
    result_ = Result::Success;
    error_.clear();
    failure_ = Failure::None;
}

// True means that the request ended, not that it succeeded. Handlers of other requests may run
// during the wait, and none of them may destroy this one, as the loop goes on reading it.
bool WebRequest::WaitForCompletion(double timeoutSeconds) {
    if (!sent_) Send();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!isDone()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Short slices of 20 ms keep the deadline checked even when the network is silent.
        WaitAndPump(20);
    }
    return true;
}

// With 250 of 1000 expected bytes this gives 0.25. The result is held at 1 if more arrives than
// was announced.
float WebRequest::downloadProgress() const {
    if (isDone()) return 1.0f;
    std::optional<uint64_t> expected = expectedBytes();
    if (!expected || *expected == 0) return 0.0f;
    double p = double(data_.size()) / double(*expected);
    return p > 1.0 ? 1.0f : float(p);
}

float WebRequest::uploadProgress() const {
    if (isDone()) return 1.0f;
    if (uploadTotal_ <= 0) return 0.0f;
    return float(double(uploadNow_) / double(uploadTotal_));
}

std::optional<uint64_t> WebRequest::expectedBytes() const {
    // curl reports a total of 0 while the length is unknown, so 0 is not taken as a length.
    if (downloadTotal_ > 0) return uint64_t(downloadTotal_);
    return std::nullopt;
}

void WebRequest::PumpAll() { WebRequestDriver::Get().Pump(); }

void WebRequest::WaitForActivity(int maxWaitMs) {
    WebRequestDriver& driver = WebRequestDriver::Get();
    // curl_multi_poll sleeps for the full time even with no transfers, hence the check.
    if (driver.inMulti > 0) curl_multi_poll(driver.multi, nullptr, 0, maxWaitMs, nullptr);
}

bool WebRequest::WaitAndPump(int maxWaitMs) {
    WebRequestDriver& driver = WebRequestDriver::Get();
    if (driver.inMulti == 0) {
        // Nothing to wait for, but failed sends may still have handlers to call.
        driver.Pump();
        return false;
    }
    curl_multi_poll(driver.multi, nullptr, 0, maxWaitMs, nullptr);
    driver.Pump();
    // Counted after the pump, so transfers started by completion handlers are included.
    return driver.inMulti > 0;
}

}  // namespace engine
