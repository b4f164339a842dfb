/*
 * Runs a real book server on a temporary folder and talks to it over HTTPS, with curl for files
 * and faults and with the engine's own web request for batches of calls. The fixture starts a
 * fresh server for each test and keeps the last HTTP status beside the decoded reply, because a
 * refusal can show in either. Several tests stop and restart the same server to see what its
 * folder preserves. The last test leaves the fixture's server aside and runs the installed program
 * as a child process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "engine/io/Files.h"
#include "engine/net/WebRequest.h"
#include "foundation/data/BOR.h"
#include "testing/servers/TempFolder.h"
#include "testing/servers/TestCertificates.h"
#include "tools/bookserver/BookServer.h"
#include "tools/bookserver/BookServerCommand.h"

using Server = BookServer::BookServer;

namespace {

// The output of a command run through the shell (curl, with the server's CA).
std::string Capture(const std::string& command, int* status = nullptr) {
    // If the pipe cannot be opened, the result is empty and *status keeps the value it had.
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    // Appends by the count read, not as a C string, so output with zero bytes, such as part of an
    // archive, arrives whole.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int rc = pclose(pipe);
    // A command ended by a signal has no exit code and reports -1.
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// Tests share the helpers but not the server: GoogleTest makes a new fixture object, and so a new
// folder and server, for each test.
class BookServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Server::Options options;
        options.folder = folder.path();
        server = std::make_unique<Server>(options);
        // A fatal assertion in SetUp keeps the test body from running against a server that did
        // not start.
        ASSERT_TRUE(server->Start()) << server->error();
    }
    // One batch of calls, as the shell sends it; the decoded reply.
    Value Call(const std::vector<std::pair<std::string, Value>>& calls, const std::string& userKey = "", std::string accessKey = "") {
        auto list = std::make_shared<ArrayList>();
        int id = 0;
        for (const auto& [method, params] : calls) {
            auto call = std::make_shared<Hashtable>();
            // A null stands for "no parameters" in the tests and goes out as an empty table.
            call->Set("params", params.IsNull() ? Value::NewTable() : params);
            call->Set("jsonrpc", "2.0");
            // Ids count from 1 in the order of the batch, so a test can match the first call with
            // id 1 and the second with id 2.
            call->Set("id", ++id);
            call->Set("method", method);
            list->Add(Value(call));
        }
        auto request = engine::WebRequest::Post(server->BaseUrl() + "/api/bookstore.bor", BOR::Encode(Value(list)).value);
        request->SetCaBundle(server->caBundle());
        // An empty accessKey argument means the server's own key; the user key header is sent only
        // when one is given.
        request->SetRequestHeader("X-AccessKey", accessKey.empty() ? server->accessKey() : accessKey);
        if (!userKey.empty()) request->SetRequestHeader("X-UserKey", userKey);
        request->Send();
        EXPECT_TRUE(request->WaitForCompletion(10));
        // Kept apart from the return value, since a body that cannot be decoded comes back as a
        // null Value and says nothing about the status.
        lastStatus = request->responseCode();
        return BOR::Decode(request->data()).ValueOr(Value());
    }
    static Value Params(std::initializer_list<std::pair<const char*, Value>> fields) {
        auto table = std::make_shared<Hashtable>();
        for (const auto& [name, value] : fields) table->Set(name, value);
        return Value(table);
    }

    // Declared before the server so that it is destroyed after it: members go in reverse order,
    // and the server must not outlive the folder it works in.
    pbtest::TempFolder folder{"bookserver"};
    std::unique_ptr<Server> server;
    long lastStatus = 0;
};

TEST_F(BookServerTest, CurlTrustsTheServerOnlyThroughItsOwnAuthority) {
    engine::Files::WriteAll(server->contentFolder() + "/data.time", "stamp-7");
    const std::string url = server->ContentUrl() + "/data.time";
    int status = 0;
    EXPECT_EQ(Capture("curl -s --cacert " + server->caBundle() + " " + url, &status), "stamp-7");
    EXPECT_EQ(status, 0);
    Capture("curl -s " + url, &status);
    // 60 is curl's exit code for a server certificate it cannot verify against its known
    // authorities.
    EXPECT_EQ(status, 60) << "without the CA the certificate does not verify";
    // The authority survives a restart: clients keep trusting the same file.
    const std::string ca = engine::Files::ReadText(server->caBundle()).value_or("");
    // The address is asked for again after the restart instead of reusing url, so the check does
    // not depend on it staying the same.
    server->Stop();
    ASSERT_TRUE(server->Start());
    EXPECT_EQ(engine::Files::ReadText(server->caBundle()), ca);
    EXPECT_EQ(Capture("curl -s --cacert " + server->caBundle() + " " + server->ContentUrl() + "/data.time"), "stamp-7");
}

TEST_F(BookServerTest, RangesAnswerAsCurlExpectsThem) {
    std::string archive(300'000, '\0');
    // The pattern repeats only every 256 bytes, so a range that starts one byte off is noticed:
    // offset 1000 holds 91 and offset 1001 holds 98.
    for (size_t i = 0; i < archive.size(); ++i) archive[i] = char(i * 7 + 3);
    engine::Files::WriteAll(server->contentFolder() + "/a.zip", archive);
    const std::string curl = "curl -s --cacert " + server->caBundle() + " ";
    // Both ends of a range are inclusive, so 1000-1999 is 1000 bytes; an open end, as in 299990-,
    // means the rest, here the last 10.
    EXPECT_EQ(Capture(curl + "-r 1000-1999 " + server->ContentUrl() + "/a.zip"), archive.substr(1000, 1000));
    EXPECT_EQ(Capture(curl + "-r 299990- " + server->ContentUrl() + "/a.zip"), archive.substr(299990));
    // "-D -" sends the headers to the captured output while the body is dropped.
    const std::string headers = Capture(curl + "-D - -o /dev/null -r 0-2048 " + server->ContentUrl() + "/a.zip");
    EXPECT_THAT(headers, testing::HasSubstr("206"));
    EXPECT_THAT(headers, testing::HasSubstr("Content-Range: bytes 0-2048/300000"));
    EXPECT_EQ(Capture(curl + "-o /dev/null -w '%{http_code}' " + server->ContentUrl() + "/../bookserver.conf"), "404");
}

TEST_F(BookServerTest, ADelayHoldsTheNextAnswersBackAndThenStops) {
    server->SetDelay(std::chrono::milliseconds(400));
    // The last argument limits the fault to one request; the second curl below must therefore
    // finish in less than the 400 ms delay.
    server->SetFault(Server::Fault::Delay, "/timestamp", 1);
    const std::string curl = "curl -s -o /dev/null -w '%{time_total} %{http_code}' --cacert " + server->caBundle() + " " + server->BaseUrl() + "/timestamp";
    double first = 0, second = 0;
    int status = 0;
    // curl prints the total time and the status code with a space between them, which sscanf takes
    // apart again.
    std::sscanf(Capture(curl).c_str(), "%lf %d", &first, &status);
    EXPECT_EQ(status, 200);
    std::sscanf(Capture(curl).c_str(), "%lf %d", &second, &status);
    EXPECT_GE(first, 0.4);
    EXPECT_LT(second, 0.4) << "the fault was for one request";
}

TEST_F(BookServerTest, AWrongAccessKeyIsRefusedAndKeyedCallsNeedAKnownUser) {
    // The two keys fail at different levels. A wrong access key stops the whole request with HTTP
    // 403, while an unknown user key gets HTTP 200 with an error of code 401 inside that call's
    // reply.
    Call({{"misc/server_time", Value()}}, "", "0000000000000000");
    EXPECT_EQ(lastStatus, 403);
    const Value reply = Call({{"book/all", Params({{"timestamp", 0}})}}, "no-such-key");
    EXPECT_EQ(lastStatus, 200);
    // A batch of one call is answered with a single table, not with a list of one.
    ASSERT_TRUE(reply.IsTable());
    EXPECT_EQ(reply.AsTable()->Get("error")->AsTable()->Get("code")->AsInt(), 401);
}

TEST_F(BookServerTest, UploadedEventsAreKeptOnceAcrossRestartsAndListed) {
    const Value registered = Call({{"user/mobile_register", Params({{"deviceid", "d1"}, {"platform", "android"}, {"version", "100"}})}});
    const std::string key = registered.AsTable()->Get("result")->AsTable()->Get("user_key")->AsString();
    ASSERT_GE(key.size(), 2u);
    auto events = std::make_shared<ArrayList>();
    events->Add(Params({{"event", "book/open"}, {"eventIndex", 1}, {"timestamp", 1700000000}}));
    events->Add(Params({{"event", "book/close"}, {"eventIndex", 2}, {"timestamp", 1700000001}}));
    const Value params = Params({{"timestamp", 1700000002}, {"platform", "android"}, {"events", Value(events)}, {"store", "01-devbooks"}});
    // Two calls in one batch get a list of replies, matched by id.
    const Value both = Call({{"events/bulk", params}, {"misc/server_time", Value()}}, key);
    ASSERT_TRUE(both.IsList());
    EXPECT_EQ((*both.AsList())[0].AsTable()->Get("id")->AsInt(), 1);
    EXPECT_EQ((*both.AsList())[1].AsTable()->Get("id")->AsInt(), 2);
    server->Stop();
    ASSERT_TRUE(server->Start());
    // The restart in between means the server must recognise the events from what it stored, not
    // from memory. Without that, the listing below would have four lines instead of two.
    Call({{"events/bulk", params}}, key);  // the same batch again, its reply lost the first time

    std::ostringstream out, err;
    ASSERT_EQ(BookServer::BookServerCommand::Run({"events", folder.path()}, out, err), 0) << err.str();
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << out.str();
    EXPECT_THAT(lines[0], testing::HasSubstr("\tandroid\tbook/open\t"));
    EXPECT_THAT(lines[1], testing::HasSubstr("\tbook/close\t"));
}

TEST_F(BookServerTest, TheProgramStartsWritesItsSettingsAndStopsOnTerm) {
    pbtest::TempFolder other{"bookserver-cli"};
    const std::string log = other / "log.txt";
    const pid_t child = fork();
    if (child == 0) {
        freopen(log.c_str(), "w", stdout);
        execl(PB_BOOKSERVER, PB_BOOKSERVER, "serve", other.path().c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves at once, without running the exit handlers and
        // flushing the buffers that the child inherited from the test process.
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls the log every 20 ms until the start message appears or ten seconds pass. On a timeout
    // the test goes on, so the child is still stopped and waited for before the expectations fail.
    while (engine::Files::ReadText(log).value_or("").find("answering on") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string started = engine::Files::ReadText(log).value_or("");
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_THAT(started, testing::HasSubstr("answering on https://127.0.0.1:"));
    const std::string conf = engine::Files::ReadText(other / "bookserver.conf").value_or("");
    EXPECT_THAT(conf, testing::ContainsRegex("access_key = [A-Za-z0-9]{16}"));
    // "access_key = " is 13 characters long, so this cuts out the 16 characters of the key that
    // follow it.
    EXPECT_EQ(started.find(conf.substr(conf.find("access_key = ") + 13, 16)), std::string::npos) << "the key is not printed";
    // WIFEXITED is false for a process killed by the signal itself, so the program has to catch
    // SIGTERM and end with code 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
