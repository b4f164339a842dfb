/*
 * Drives WebRequest against a real local server, over HTTP and HTTPS, and against file URLs. A
 * request is configured, sent, then moved on by pumping, which is also when completion handlers
 * run; most tests leave the pumping to RunToEnd and then compare the outcome with what the server
 * recorded or was told to do. The running count, the pump and the default CA bundle are static and
 * shared by all requests, so a test that leaves one running or changes the default would affect
 * the next.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "testing/servers/TempFolder.h"
#include "testing/servers/TestCertificates.h"
#include "testing/servers/TestServer.h"

using engine::WebRequest;
using pbtest::TestServer;
using Fault = pbtest::TestServer::Fault;
using Result = engine::WebRequest::Result;

namespace {

// The generator is seeded and its sequence is fixed by the C++ standard, so a given seed yields
// the same bytes on every run and a failure can be repeated.
std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(random() & 0xff);
    return bytes;
}


// Compares bodies without printing megabytes of binary on a mismatch.
::testing::AssertionResult SameBytes(const std::vector<uint8_t>& actual, const std::string& expected) {
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << "size " << actual.size() << ", expected " << expected.size();
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        // The cast matters where char is signed: byte 0xff would otherwise compare as 255 against
        // -1 and never match.
        if (char(actual[i]) != expected[i]) return ::testing::AssertionFailure() << "first difference at byte " << i;
    }
    return ::testing::AssertionSuccess();
}

// Runs a request to its end the way a frame loop would, with a generous guard against a hang.
void RunToEnd(WebRequest& request) {
    // A caller may send the request itself first; it is not sent twice.
    if (!request.isSent()) request.Send();
    // A failed ASSERT returns from this helper only, so the calling test carries on and its own
    // checks fail as well.
    ASSERT_TRUE(request.WaitForCompletion(20.0)) << request.url();
}

// A folder of files behind a real server, over plain HTTP or HTTPS with a CA of the test's own.
class WebRequestTest : public ::testing::TestWithParam<bool> {
protected:
    // If an ASSERT in here fails, GoogleTest skips the test body, so tests may rely on the server
    // running and, for HTTPS, on certs being set.
    void SetUp() override {
        small = "Hello, picture book!\n";
        archive = RandomBytes(2'500'000, 7);
        // This copy lies outside the served www folder. The redirect test points a file URL at it,
        // so the file has to exist for the refusal to mean anything.
        folder.Write("hello.txt", small);
        folder.Write("books/archive.zip", archive);
        TestServer::Options options{folder / "www", GetParam(), "", ""};
        folder.Write("www/hello.txt", small);
        folder.Write("www/books/archive.zip", archive);
        if (GetParam()) {
            certs = pbtest::TestCertificates::Create(folder.path());
            ASSERT_TRUE(certs.has_value());
            options.certFile = certs->serverCert;
            options.keyFile = certs->serverKey;
        }
        server = std::make_unique<TestServer>(options);
        ASSERT_TRUE(server->Start());
    }

    std::unique_ptr<WebRequest> Make(WebRequest::Method method, const std::string& path) {
        auto request = std::make_unique<WebRequest>(method, server->Url(path));
        // certs is set for HTTPS alone, so plain HTTP requests keep the default bundle. Without
        // the test's own CA every HTTPS request here would fail verification.
        if (certs) request->SetCaBundle(certs->caCert);
        return request;
    }
    std::unique_ptr<WebRequest> Get(const std::string& path) { return Make(WebRequest::Method::Get, path); }

    // Members are destroyed in reverse order, so the server goes before the certificates and the
    // folder it serves from.
    pbtest::TempFolder folder;
    std::optional<pbtest::TestCertificates> certs;
    std::unique_ptr<TestServer> server;
    std::string small, archive;
};

// Each TEST_P below runs twice, with GetParam() false for http and true for https.
INSTANTIATE_TEST_SUITE_P(Schemes, WebRequestTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "https" : "http"; });

}  // namespace

TEST_P(WebRequestTest, GetDeliversTheFileWithItsResponseHeaders) {
    auto request = Get("/books/archive.zip");
    RunToEnd(*request);
    EXPECT_EQ(request->result(), Result::Success) << request->error();
    EXPECT_FALSE(request->isError());
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_TRUE(SameBytes(request->data(), archive));
    EXPECT_EQ(request->expectedBytes(), archive.size());
    EXPECT_EQ(request->downloadProgress(), 1.0f);
    // Response header names compare without regard to case.
    EXPECT_EQ(request->GetResponseHeader("CONTENT-TYPE"), "application/zip");
    EXPECT_EQ(request->GetResponseHeader("content-length"), std::to_string(archive.size()));
    EXPECT_EQ(request->GetResponseHeader("Accept-Ranges"), "bytes");
}

TEST_P(WebRequestTest, PostSendsTheRawBodyAndEveryCustomHeader) {
    // The explicit length of 17 keeps the leading NUL, at which a plain literal would end. With
    // NUL, 0xff and a line break up front, the body shows that nothing treats it as text; in all
    // it is 100,017 bytes.
    std::string body = std::string("\x00\x01\xff binary\r\n body", 17) + RandomBytes(100'000, 3);
    auto request = Make(WebRequest::Method::Post, "/api/bookstore.bor");
    request->SetBody(std::vector<uint8_t>(body.begin(), body.end()));
    request->SetRequestHeader("X-AccessKey", "abcdefgh12345678");
    request->SetRequestHeader("X-Accept-Language", "en");
    request->SetRequestHeader("X-UserKey", "user-1");
    request->SetRequestHeader("x-userkey", "user-2");  // replaces, whatever the case
    RunToEnd(*request);
    ASSERT_EQ(request->result(), Result::Success) << request->error();
    EXPECT_TRUE(SameBytes(request->data(), body));
    EXPECT_EQ(request->GetResponseHeader("x-echo-method"), "POST");

    auto received = server->Requests();
    // Exactly one request arrived, so the post was neither repeated nor split. The body is checked
    // on both legs: as the server received it and as it came back in the reply.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, "/api/bookstore.bor");
    EXPECT_EQ(received[0].body, body);
    EXPECT_EQ(received[0].Header("X-AccessKey"), "abcdefgh12345678");
    EXPECT_EQ(received[0].Header("X-Accept-Language"), "en");
    EXPECT_EQ(received[0].Header("X-UserKey"), "user-2");
    EXPECT_EQ(received[0].Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(received[0].Header("Expect"), "");  // no 100-continue round trip
}

TEST_P(WebRequestTest, PostOfAnEmptyBodyAndAContentTypeOfTheCallers) {
    auto request = Make(WebRequest::Method::Post, "/echo");
    // An empty body is still a body: the server must see a Content-Length of 0 and the caller's
    // content type in place of the default application/octet-stream.
    request->SetBody({}, "application/json");
    RunToEnd(*request);
    ASSERT_EQ(request->result(), Result::Success) << request->error();
    EXPECT_TRUE(request->data().empty());
    auto received = server->Requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(received[0].Header("Content-Length"), "0");
}

TEST_P(WebRequestTest, ByteRangesComeBackAsPartialContent) {
    const uint64_t size = archive.size();
    // Both ends of a range are inclusive, so 0 to 2048 asks for 2049 bytes. An empty last means up
    // to the end of the file.
    struct Case {
        uint64_t first;
        std::optional<uint64_t> last;
        uint64_t expectFirst, expectLast;
    };
    // The probe and the 1 MiB chunks of a book download; the last chunk reaches past the end.
    const Case cases[] = {
        {0, 2048, 0, 2048},
        {0, 1048575, 0, 1048575},
        {1048576, 2097151, 1048576, 2097151},
        {2097152, 3145727, 2097152, size - 1},
        {2'400'000, std::nullopt, 2'400'000, size - 1},
    };
    for (const Case& c : cases) {
        // The query does not change which file is served; it is there so that the server's record
        // can be checked below.
        auto request = Get("/books/archive.zip?index=" + std::to_string(c.first));
        request->SetRange(c.first, c.last);
        RunToEnd(*request);
        ASSERT_EQ(request->result(), Result::Success) << request->error();
        EXPECT_EQ(request->responseCode(), 206);
        std::string expected = "bytes " + std::to_string(c.expectFirst) + "-" + std::to_string(c.expectLast) + "/" +
                               std::to_string(size);
        EXPECT_EQ(request->GetResponseHeader("CONTENT-RANGE"), expected);
        // The + 1 follows from the inclusive end. For the fourth case, 2097152 to 2499999 gives
        // 402,848 bytes, less than a full chunk.
        EXPECT_TRUE(SameBytes(request->data(), archive.substr(c.expectFirst, c.expectLast - c.expectFirst + 1)));
    }
    // The range header the caller sets itself goes out unchanged.
    auto received = server->Requests();
    ASSERT_EQ(received.size(), std::size(cases));
    EXPECT_EQ(received[1].Header("Range"), "bytes=0-1048575");
    EXPECT_EQ(received[1].Query("index"), "0");

    auto beyond = Get("/books/archive.zip");
    // A range that overlaps the file is shortened to fit, but one that starts past the end has
    // nothing to return, so the server answers 416 and the request counts as an HTTP error.
    beyond->SetRange(size + 10, size + 20);
    RunToEnd(*beyond);
    EXPECT_EQ(beyond->result(), Result::ProtocolError);
    EXPECT_EQ(beyond->responseCode(), 416);
}

TEST_P(WebRequestTest, EveryServerFaultEndsAsTheRightKindOfResult) {
    struct Case {
        const char* name;
        Fault fault;
        bool ranged;
        Result result;
        long code;
        std::string body;  // expected body when the result is a success or an HTTP error
        WebRequest::Failure failure;
    };
    using F = WebRequest::Failure;
    const std::string range = archive.substr(0, 1000);
    // An HTTP error keeps its status and body, whereas a connection that breaks off is a
    // ConnectionError even if a 200 or 206 had already arrived. An ignored range is still a
    // Success with the whole file, so a caller that asked for a range has to look at the status
    // code or Content-Range.
    const Case cases[] = {
        {"no fault", Fault::None, false, Result::Success, 200, archive, F::None},
        {"delay", Fault::Delay, false, Result::Success, 200, archive, F::None},
        {"HTTP 500", Fault::Status500, false, Result::ProtocolError, 500, "Internal Server Error", F::Http},
        {"dropped connection", Fault::DropConnection, false, Result::ConnectionError, 0, "", F::CutShort},
        {"empty body", Fault::EmptyBody, false, Result::Success, 200, "", F::None},
        {"partial body", Fault::PartialBody, false, Result::ConnectionError, 200, "", F::CutShort},
        {"partial range", Fault::PartialBody, true, Result::ConnectionError, 206, "", F::CutShort},
        {"ignored range", Fault::IgnoreRange, true, Result::Success, 200, archive, F::None},
        {"honoured range", Fault::None, true, Result::Success, 206, range, F::None},
    };
    // Used by the Delay case alone; it is far below the 20 second guard in RunToEnd, so that case
    // still succeeds.
    server->SetDelay(std::chrono::milliseconds(100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing first keeps the fault of one case from reaching the next.
        server->ClearFaults();
        server->SetFault(c.fault, "/books/");
        auto request = Get("/books/archive.zip");
        if (c.ranged) request->SetRange(0, 999);
        RunToEnd(*request);
        EXPECT_EQ(request->result(), c.result) << request->error();
        EXPECT_EQ(request->isError(), c.result != Result::Success);
        EXPECT_EQ(request->error().empty(), c.result == Result::Success) << request->error();
        EXPECT_EQ(request->failure(), c.failure) << request->error();
        // After a connection error the code and body columns are not compared, as the response may
        // have stopped at any point.
        if (c.result != Result::ConnectionError) {
            EXPECT_EQ(request->responseCode(), c.code);
            EXPECT_TRUE(SameBytes(request->data(), c.body));
        }
        if (c.fault == Fault::IgnoreRange) {
            EXPECT_FALSE(request->GetResponseHeader("Content-Range"));
        }
    }
    // The same server must serve a plain request again after all the faults, broken connections
    // included.
    server->ClearFaults();
    auto after = Get("/books/archive.zip");
    RunToEnd(*after);
    EXPECT_EQ(after->result(), Result::Success) << "a fault must not spoil later requests: " << after->error();
}

TEST_P(WebRequestTest, HttpErrorTextNamesTheStatus) {
    auto missing = Get("/no/such/file.webp");
    RunToEnd(*missing);
    EXPECT_EQ(missing->result(), Result::ProtocolError);
    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_EQ(missing->error(), "HTTP 404 Not Found");

    // Without a path the fault applies to any request, here to a file that exists and would
    // otherwise give 200.
    server->SetFault(Fault::Status500);
    auto failing = Get("/hello.txt");
    RunToEnd(*failing);
    EXPECT_EQ(failing->error(), "HTTP 500 Internal Server Error");
}

TEST_P(WebRequestTest, ATimeOutEndsASlowRequestAsAConnectionError) {
    server->SetDelay(std::chrono::milliseconds(2000));
    server->SetFault(Fault::Delay);
    auto request = Get("/hello.txt");
    // The limit is in seconds: 50 ms against a reply held back for 2000 ms.
    request->SetTimeout(0.05);
    RunToEnd(*request);
    EXPECT_EQ(request->result(), Result::ConnectionError);
    // The first letter is left out so that both "Timeout" and "timeout" match.
    EXPECT_NE(request->error().find("imeout"), std::string::npos) << request->error();
}

TEST_P(WebRequestTest, AbortAndDestructionStopARunningRequest) {
    server->SetDelay(std::chrono::milliseconds(2000));
    // The 2 second delay keeps both requests in flight while they are counted and stopped.
    server->SetFault(Fault::Delay);
    int completions = 0;
    auto aborted = Get("/hello.txt");
    aborted->SetOnComplete([&](WebRequest&) { completions++; });
    aborted->Send();
    auto dropped = Get("/hello.txt");
    dropped->Send();
    WebRequest::PumpAll();
    // The count covers the whole process, so 2 also relies on earlier tests having left nothing
    // running.
    EXPECT_EQ(WebRequest::RunningCount(), 2);
    // Abort takes effect at once, without a pump: the request is done and its result set when the
    // call returns.
    aborted->Abort();
    EXPECT_TRUE(aborted->isDone());
    EXPECT_EQ(aborted->result(), Result::Aborted);
    dropped.reset();
    EXPECT_EQ(WebRequest::RunningCount(), 0);
    // A further pump shows that no completion was queued: an aborted request does not call its
    // handler.
    WebRequest::PumpAll();
    EXPECT_EQ(completions, 0);
}

TEST_P(WebRequestTest, ManyRequestsRunTogetherAndEachCompletesOnce) {
    std::vector<std::unique_ptr<WebRequest>> requests;
    std::vector<int> completions(8, 0);
    for (int i = 0; i < 8; ++i) {
        requests.push_back(Get(i % 2 ? "/hello.txt" : "/books/archive.zip"));
        // The index is captured by value because the handler runs after this loop has ended. The
        // vector has its full size from the start, so the reference to it stays good.
        requests.back()->SetOnComplete([&completions, i](WebRequest&) { completions[size_t(i)]++; });
        requests.back()->Send();
    }
    // Frames: one pump each, until nothing runs.
    for (int frame = 0; frame < 100000 && WebRequest::RunningCount() > 0; ++frame) WebRequest::WaitAndPump(10);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(completions[size_t(i)], 1);
        EXPECT_TRUE(SameBytes(requests[size_t(i)]->data(), i % 2 ? small : archive));
    }
}

TEST_P(WebRequestTest, TheEngineFrameMovesRequestsOnWithoutAnExplicitPump) {
    auto request = Get("/books/archive.zip");
    int completions = 0;
    request->SetOnComplete([&](WebRequest&) { completions++; });
    request->Send();
    int frames = 0;
    for (; frames < 100000 && !request->isDone(); ++frames) {
        // The engine step is what moves the transfer on and runs the handler. The wait after it
        // just keeps the loop from spinning while nothing arrives.
        engine::Engine::Instance().Step(1.0f / 60.0f);
        WebRequest::WaitForActivity(10);
    }
    EXPECT_EQ(request->result(), Result::Success) << request->error();
    EXPECT_TRUE(SameBytes(request->data(), archive));
    EXPECT_EQ(completions, 1);
    // Send alone must not finish the request; at least one frame has to pass.
    EXPECT_GT(frames, 0);
}

TEST_P(WebRequestTest, ACompletionHandlerMayDestroyRequests) {
    std::unique_ptr<WebRequest> first = Get("/hello.txt");
    std::unique_ptr<WebRequest> second = Get("/hello.txt");
    int calls = 0;
    // The handler destroys the very request that is calling it and then still uses its captured
    // reference to second. The pump therefore has to keep the running handler alive and must not
    // touch either request afterwards.
    first->SetOnComplete([&](WebRequest&) {
        calls++;
        first.reset();
        second.reset();
    });
    second->SetOnComplete([&](WebRequest&) { calls++; });
    first->Send();
    second->Send();
    for (int frame = 0; frame < 100000 && (first || second) && WebRequest::RunningCount() > 0; ++frame) {
        WebRequest::WaitAndPump(10);
    }
    // Both may finish in one pump; whichever handler runs first destroys both, and nothing else runs.
    EXPECT_FALSE(first);
    EXPECT_GE(calls, 1);
    // The count is 2 if second completes before first, and 1 if first's handler runs earlier and
    // destroys second before its turn.
    EXPECT_LE(calls, 2);
}

TEST_P(WebRequestTest, RedirectsAreFollowedButNeverToALocalFile) {
    std::string target = server->Url("/hello.txt");
    // The reply is built when the request arrives, so the handler holds its own copy of the
    // target.
    server->Handle("GET", "/moved", [target](const TestServer::Request&) {
        TestServer::Reply reply;
        reply.status = 302;
        reply.headers = {{"Location", target}, {"X-First-Response", "1"}};
        return reply;
    });
    // The / binds tighter than the +, so the path is joined first and the scheme put in front of
    // it.
    std::string local = "file://" + folder / "hello.txt";
    server->Handle("GET", "/to-file", [local](const TestServer::Request&) {
        TestServer::Reply reply;
        reply.status = 302;
        reply.headers = {{"Location", local}};
        return reply;
    });
    auto moved = Get("/moved");
    RunToEnd(*moved);
    EXPECT_EQ(moved->result(), Result::Success) << moved->error();
    EXPECT_TRUE(SameBytes(moved->data(), small));
    EXPECT_FALSE(moved->GetResponseHeader("X-First-Response")) << "only the final response's headers count";

    auto toFile = Get("/to-file");
    RunToEnd(*toFile);
    EXPECT_EQ(toFile->result(), Result::ConnectionError);
    // The local file holds the same text as small, so a match here would mean that the redirect
    // had read it.
    EXPECT_FALSE(SameBytes(toFile->data(), small));
}

TEST_P(WebRequestTest, AHeaderThatCouldInjectAnotherIsRefusedBeforeSending) {
    auto request = Get("/hello.txt");
    // Written out as is, this value would become two header lines, the second a forged
    // X-AccessKey.
    request->SetRequestHeader("X-UserKey", "user\r\nX-AccessKey: stolen");
    int completions = 0;
    request->SetOnComplete([&](WebRequest& r) {
        completions++;
        EXPECT_TRUE(r.isError());
    });
    RunToEnd(*request);
    EXPECT_EQ(request->result(), Result::ConnectionError);
    // The refusal happens before anything reaches the server; the setter itself reports nothing,
    // and the error shows once the request is sent.
    EXPECT_EQ(server->CountRequests(), 0);
    // Its handler still runs, on the next pump, like that of any request that ends.
    EXPECT_EQ(completions, 0);
    WebRequest::PumpAll();
    EXPECT_EQ(completions, 1);
    WebRequest::PumpAll();
    EXPECT_EQ(completions, 1);
}

TEST_P(WebRequestTest, AnOverlongBodyFailsInsteadOfGrowingWithoutBound) {
    auto request = Get("/books/archive.zip");
    // The archive is 2,500,000 bytes, 25 times this cap. The caller gets an error, not a shortened
    // body.
    request->SetMaxResponseBytes(100'000);
    RunToEnd(*request);
    EXPECT_EQ(request->result(), Result::ConnectionError);
    EXPECT_EQ(request->error(), "Response too large");
    EXPECT_EQ(request->failure(), WebRequest::Failure::TooLarge);

    // A body announced past the cap is refused before it is taken.
    server->SetFault(Fault::HugeBody, "/books/");
    auto huge = Get("/books/archive.zip");
    huge->SetMaxResponseBytes(uint64_t(100) << 20);
    RunToEnd(*huge);
    EXPECT_EQ(huge->failure(), WebRequest::Failure::TooLarge);
    // The cap is 100 MiB, so staying under 1 MiB shows that the request stopped at the announced
    // size and not on reaching the cap.
    EXPECT_LT(huge->downloadedBytes(), uint64_t(1) << 20) << "nothing of the body is kept";
}

TEST(WebRequestConnect, NoServerOnThePortIsAConnectionError) {
    int port = 0;
    {
        // The server runs just long enough to be given a port. Once the block ends it is gone,
        // which leaves a port number with nobody listening, so the connection is refused.
        TestServer server({});
        ASSERT_TRUE(server.Start());
        port = server.port();
    }
    WebRequest request(WebRequest::Method::Get, "http://127.0.0.1:" + std::to_string(port) + "/x");
    RunToEnd(request);
    EXPECT_EQ(request.result(), Result::ConnectionError);
    EXPECT_FALSE(request.error().empty());
    EXPECT_EQ(request.failure(), WebRequest::Failure::Refused);
}

TEST(WebRequestFile, FileUrlsReadWholeFilesAndRanges) {
    pbtest::TempFolder folder;
    std::string bytes = RandomBytes(50'000, 11);
    // The folder name has a space in it, and the URL below is built without escaping it.
    std::string path = folder.Write("book folder/out.data", bytes);

    WebRequest whole(WebRequest::Method::Get, "file://" + path);
    RunToEnd(whole);
    EXPECT_EQ(whole.result(), Result::Success) << whole.error();
    EXPECT_TRUE(SameBytes(whole.data(), bytes));
    // A file has no HTTP status, so the code stays 0 even on success; callers must go by result()
    // here.
    EXPECT_EQ(whole.responseCode(), 0);

    WebRequest range(WebRequest::Method::Get, "file://" + path);
    // As with HTTP the last byte is included: 100 to 199 is 100 bytes.
    range.SetRange(100, 199);
    RunToEnd(range);
    EXPECT_EQ(range.result(), Result::Success) << range.error();
    EXPECT_TRUE(SameBytes(range.data(), bytes.substr(100, 100)));

    WebRequest missing(WebRequest::Method::Get, "file://" + folder / "out.datalzf");
    RunToEnd(missing);
    // With no status to report, a missing file is a ConnectionError and not the ProtocolError that
    // an HTTP 404 gives.
    EXPECT_EQ(missing.result(), Result::ConnectionError);
}

TEST(WebRequestFile, OnlyWebAndFileSchemesAreFetched) {
    // A scheme that is not supported ends the request with an ordinary error result, so callers
    // need no separate check of the URL.
    for (const char* url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/x", "dict://127.0.0.1/x"}) {
        WebRequest request(WebRequest::Method::Get, url);
        RunToEnd(request);
        EXPECT_EQ(request.result(), Result::ConnectionError) << url;
    }
}

// Certificates: verified always, against the CA bundle in force; a handler can only refuse more.
class WebRequestCertificateTest : public ::testing::Test {
protected:
    // The host names go into the server's certificate, so each test chooses which hosts it is
    // valid for. A failed ASSERT leaves only this helper, not the test that called it.
    void StartServer(const std::vector<std::string>& hostNames) {
        certs = pbtest::TestCertificates::Create(folder.path(), hostNames);
        ASSERT_TRUE(certs.has_value());
        folder.Write("www/hello.txt", "hello");
        server = std::make_unique<TestServer>(TestServer::Options{folder / "www", true, certs->serverCert, certs->serverKey});
        ASSERT_TRUE(server->Start());
    }
    pbtest::TempFolder folder;
    // A second CA gets a folder of its own, so that its files do not overwrite those the server is
    // using.
    pbtest::TempFolder otherFolder;
    std::optional<pbtest::TestCertificates> certs;
    std::unique_ptr<TestServer> server;
};

TEST_F(WebRequestCertificateTest, AnUntrustedPeerIsRefused) {
    StartServer({"localhost", "127.0.0.1"});
    auto otherCa = pbtest::TestCertificates::Create(otherFolder.path());
    ASSERT_TRUE(otherCa.has_value());
    struct Case {
        const char* name;
        std::string caBundle;  // empty: the system's
        bool accepted;
    };
    const Case cases[] = {
        {"our test CA", certs->caCert, true},
        {"the system's CAs", "", false},
        {"another CA", otherCa->caCert, false},
    };
    for (const Case& c : cases) {
        WebRequest request(WebRequest::Method::Get, server->Url("/hello.txt"));
        request.SetCaBundle(c.caBundle);
        RunToEnd(request);
        EXPECT_EQ(request.result() == Result::Success, c.accepted) << c.name << ": " << request.error();
        if (!c.accepted) {
            // Verification comes before the transfer, so a refused peer delivers no bytes at all.
            EXPECT_TRUE(request.data().empty()) << c.name;
            EXPECT_EQ(request.failure(), WebRequest::Failure::Certificate) << c.name;
        }
    }
}

TEST_F(WebRequestCertificateTest, ACertificateForAnotherHostIsRefused) {
    // The signing CA is the one the request trusts, so the chain is in order and the host name
    // alone causes the refusal.
    StartServer({"books.example.invalid"});
    WebRequest request(WebRequest::Method::Get, server->Url("/hello.txt"));
    request.SetCaBundle(certs->caCert);
    RunToEnd(request);
    EXPECT_EQ(request.result(), Result::ConnectionError);
}

TEST_F(WebRequestCertificateTest, TheDefaultBundleIsASetting) {
    StartServer({"127.0.0.1"});
    // Neither request sets a bundle, so both fall back on this process-wide default. It is put
    // back before the second one, which then fails, and no later test inherits the test CA.
    WebRequest::SetDefaultCaBundle(certs->caCert);
    WebRequest trusted(WebRequest::Method::Get, server->Url("/hello.txt"));
    RunToEnd(trusted);
    WebRequest::SetDefaultCaBundle("");
    WebRequest untrusted(WebRequest::Method::Get, server->Url("/hello.txt"));
    RunToEnd(untrusted);
    EXPECT_EQ(trusted.result(), Result::Success) << trusted.error();
    EXPECT_EQ(untrusted.result(), Result::ConnectionError);
}

TEST_F(WebRequestCertificateTest, TheHandlerSeesTheVerifiedLeafAndMayRefuseIt) {
    StartServer({"127.0.0.1"});
    struct Case {
        const char* name;
        std::string caBundle;
        bool handlerAnswer;
        bool accepted;
        bool handlerCalled;
    };
    const Case cases[] = {
        {"verified, handler accepts", certs->caCert, true, true, true},
        {"verified, handler refuses", certs->caCert, false, false, true},
        // A chain that failed is never handed to the handler: it cannot accept it.
        {"unverified, handler would accept", "", true, false, false},
    };
    for (const Case& c : cases) {
        int calls = 0;
        std::string subject;
        WebRequest request(WebRequest::Method::Get, server->Url("/hello.txt"));
        request.SetCaBundle(c.caBundle);
        // The handler is asked in addition to the normal verification. Returning false refuses a
        // certificate that passed, while returning true cannot rescue one that failed, as the
        // third case shows.
        request.SetCertificateHandler([&](const WebRequest::Certificate& cert) {
            calls++;
            subject = cert.subject;
            EXPECT_FALSE(cert.der.empty());
            return c.handlerAnswer;
        });
        RunToEnd(request);
        EXPECT_EQ(request.result() == Result::Success, c.accepted) << c.name << ": " << request.error();
        // The check is for at least one call; how often the handler is asked per request is left
        // open.
        EXPECT_EQ(calls > 0, c.handlerCalled) << c.name;
        if (c.handlerCalled) {
            EXPECT_NE(subject.find("CN=127.0.0.1"), std::string::npos) << subject;
        }
    }
}
