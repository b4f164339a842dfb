#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/net/WebRequest.h"
#include "store/StoreSettings.h"
#include "tests/store/StoreTestSupport.h"
#include "tools/bookserver/BookServer.h"

namespace StoreTest {

// The store fixture with the development book server on loopback (its own folder, CA and access
// key) and the shell's settings pointing at it. Frames step the engine clock by `frameSeconds`
// while the test waits in real time for the server, so a clock-bound rule (a time limit of frame
// time) can be crossed quickly and a network reply still has time to arrive.
class BookServerFixture : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        StartServer();
        BookStore::StoreSettings::Url() = server->BaseUrl();
        BookStore::StoreSettings::AccessKey() = server->accessKey();
        BookStore::StoreSettings::CaBundle() = server->caBundle();
        BookStore::StoreSettings::StoreName() = server->storeName();
        BookStore::StoreSettings::TimeServiceUrl() = server->BaseUrl();
    }
    void TearDown() override {
        engine::Engine::Instance().Reset();
        if (server) server->Stop();
        BookStore::StoreSettings::Reset();
        StoreFixture::TearDown();
    }
    void StartServer(bool badCertificate = false, int port = 0) {
        BookServer::BookServer::Options options;
        options.folder = serverFolder;
        options.port = port;
        options.badCertificate = badCertificate;
        server = std::make_unique<BookServer::BookServer>(options);
        ASSERT_TRUE(server->Start()) << server->error();
    }
    // Restarts the server on its port (its database, CA and content stay).
    void RestartServer(bool badCertificate = false) {
        const int port = server->port();
        server->Stop();
        StartServer(badCertificate, port);
    }

    // One frame: the engine clock moves by frameSeconds, the network by up to 5 ms of real time.
    void Frame() {
        engine::WebRequest::WaitForActivity(5);
        engine::Engine::Instance().Step(frameSeconds);
    }
    // Frames until done() or the limits (frames, and real seconds) run out; true when done.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 3000, double maxSeconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        for (int i = 0; i < maxFrames && std::chrono::steady_clock::now() < deadline; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Frames for `seconds` of engine clock.
    void FramesFor(float seconds) {
        const int frames = int(seconds / frameSeconds + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }
    // Real time for the server to receive what is on its way (the clock does not move).
    bool WaitForServer(const std::function<bool()>& received, double maxSeconds = 5) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (!received() && std::chrono::steady_clock::now() < deadline) engine::WebRequest::WaitAndPump(5);
        return received();
    }

    pbtest::TempFolder serverTemp{"bookserver-test"};
    std::string serverFolder = serverTemp.path();
    std::unique_ptr<BookServer::BookServer> server;
    float frameSeconds = 0.02f;
};

}  // namespace StoreTest
