#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpHeaders.h"

struct curl_slist;

namespace engine {

// One HTTP(S) or file:// exchange on libcurl's multi interface. Everything happens on the main
// thread: Send() hands the transfer to the shared multi handle, and PumpAll() moves every running
// transfer on without blocking. The engine calls PumpAll() once a frame (its onUpdate, after the
// behaviours' Update); code without a frame loop, such as a test, calls it itself. The caller owns
// the request; destroying it aborts a running transfer.
//
// Certificates are always verified against the CA bundle (the system's, or the one set with
// SetDefaultCaBundle / PB_CA_BUNDLE / SetCaBundle). A certificate handler may refuse a peer that
// passed verification; nothing can accept a peer that failed it.
//
// A transfer ends in success, or in an error: a transport failure (no connection, TLS failure,
// time-out, a body cut short), an HTTP status of 400 or more (the body is still kept), or an abort.
class WebRequest {
public:
    enum class Method { Get, Post, Put, Head, Delete };
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, Aborted };
    // What went wrong on the way, for messages that say it in words.
    enum class Failure { None, Refused, UnknownHost, TimedOut, Tls, Certificate, TooLarge, CutShort, Http, Aborted, Other };

    struct Certificate {
        std::vector<uint8_t> der;  // the leaf certificate, DER-encoded
        std::string subject;       // one-line form, for logs
        std::string issuer;
    };
    // Called during the handshake with the peer's leaf certificate once the chain has verified;
    // false refuses the connection.
    using CertificateHandler = std::function<bool(const Certificate&)>;
    using CompletionHandler = std::function<void(WebRequest&)>;

    WebRequest(Method method, std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static std::unique_ptr<WebRequest> Get(std::string url);
    static std::unique_ptr<WebRequest> Post(std::string url, std::vector<uint8_t> body,
                                            std::string contentType = "application/octet-stream");

    // --- Set up (before Send) ---
    // Replaces any header of that name (names compare without regard to case). A name or value that
    // could split the header block fails the request at Send.
    void SetRequestHeader(std::string_view name, std::string_view value);
    const HttpHeaders& requestHeaders() const { return requestHeaders_; }
    // Keeps libcurl from adding a header of its own ("Accept", a POST's "Content-Type"), for peers
    // that must see exactly the headers set here. A header set with SetRequestHeader still goes.
    void OmitDefaultHeader(std::string_view name) { omittedHeaders_.emplace_back(name); }
    void SetBody(std::vector<uint8_t> body, std::string contentType = "application/octet-stream");
    // Asks for the bytes first..last (inclusive); no last means to the end. Sets the "Range" header,
    // which also works for file:// URLs.
    void SetRange(uint64_t first, std::optional<uint64_t> last = std::nullopt);
    // A limit on the whole exchange; 0 (the default) sets none, callers usually time their own.
    void SetTimeout(double seconds) { timeoutSeconds_ = seconds; }
    void SetCaBundle(std::string path) { caBundle_ = std::move(path); }
    void SetCertificateHandler(CertificateHandler handler) { certificateHandler_ = std::move(handler); }
    // A body longer than this fails the request instead of growing without bound (at once when the
    // response announces a longer one).
    void SetMaxResponseBytes(uint64_t bytes) { maxResponseBytes_ = bytes; }
    void SetFollowRedirects(bool follow) { followRedirects_ = follow; }
    // Called on the main thread from the pump when the request ends (not after Abort or destruction).
    void SetOnComplete(CompletionHandler handler) { onComplete_ = std::move(handler); }

    // --- Run ---
    void Send();
    void Abort();
    // Blocks the calling frame until this request ends, pumping every transfer meanwhile. For the
    // few places that must have the bytes before they return. False when the time ran out (the
    // request keeps running).
    bool WaitForCompletion(double timeoutSeconds);

    // --- Results ---
    Method method() const { return method_; }
    const std::string& url() const { return url_; }
    bool isSent() const { return sent_; }
    bool isDone() const { return result_ != Result::InProgress; }
    Result result() const { return result_; }
    bool isError() const { return isDone() && result_ != Result::Success; }
    // Empty unless the request ended in an error.
    const std::string& error() const { return error_; }
    Failure failure() const { return failure_; }
    // The HTTP status of the last response (0 for file:// URLs and before any response).
    long responseCode() const { return responseCode_; }
    const std::vector<uint8_t>& data() const { return data_; }
    std::string text() const { return std::string(data_.begin(), data_.end()); }
    const HttpHeaders& responseHeaders() const { return responseHeaders_; }
    std::optional<std::string> GetResponseHeader(std::string_view name) const { return responseHeaders_.Get(name); }

    // 0..1 over the expected body length; 0 while the length is unknown and 1 once done.
    float downloadProgress() const;
    float uploadProgress() const;
    uint64_t downloadedBytes() const { return data_.size(); }
    // From the response's length, when it gave one.
    std::optional<uint64_t> expectedBytes() const;

    // --- The shared driver (main thread) ---
    // Moves every running transfer on without blocking and finishes those that ended, calling
    // their completion handlers.
    static void PumpAll();
    // Waits up to maxWaitMs for network activity, then pumps. True while transfers still run.
    static bool WaitAndPump(int maxWaitMs);
    // Waits up to maxWaitMs for network activity without pumping (a test between stepped frames).
    static void WaitForActivity(int maxWaitMs);
    static int RunningCount();

    // The CA bundle for requests that set none; empty uses the system's. Starts from PB_CA_BUNDLE.
    static void SetDefaultCaBundle(std::string path);
    static std::string DefaultCaBundle();
    // The response cap for new requests (default 1 GiB).
    static void SetDefaultMaxResponseBytes(uint64_t bytes);

private:
    friend struct WebRequestDriver;

    bool Configure(std::string& problem);
    void Finish(int curlCode);
    void Fail(Result result, std::string message, Failure failure = Failure::Other);
    void ReleaseHandle();

    uint64_t id_ = 0;
    Method method_;
    std::string url_;
    std::string effectiveUrl_;
    HttpHeaders requestHeaders_;
    std::vector<std::string> omittedHeaders_;
    std::vector<uint8_t> body_;
    bool hasBody_ = false;
    double timeoutSeconds_ = 0;
    std::string caBundle_;
    CertificateHandler certificateHandler_;
    uint64_t maxResponseBytes_;
    bool followRedirects_ = true;
    CompletionHandler onComplete_;

    void* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    char errorBuffer_[256] = {};
    bool sent_ = false;
    bool inMulti_ = false;
    bool tooLarge_ = false;
    bool certificateRefused_ = false;
    Result result_ = Result::InProgress;
    std::string error_;
    Failure failure_ = Failure::None;
    long responseCode_ = 0;
    std::string statusLine_;
    std::vector<uint8_t> data_;
    HttpHeaders responseHeaders_;
    int64_t downloadTotal_ = 0;
    int64_t uploadTotal_ = 0;
    int64_t uploadNow_ = 0;
};

}  // namespace engine
