/*
 * Sends named messages to an entity and checks which handlers run, in what order, and what count
 * Send returns. Both tests reset the shared engine at start and end, because the handlers capture
 * locals by reference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/MessageReceiver.h"

namespace {

using engine::MessageReceiver;

TEST(MessageReceiverTest, OnlyHandlersRegisteredUnderTheExactNameRun) {
    engine::Engine::Instance().Reset();
    engine::Entity* e = engine::Entity::Create("target");
    std::vector<std::string> heard;
    MessageReceiver& first = MessageReceiver::On(*e);
    EXPECT_EQ(&MessageReceiver::On(*e), &first) << "one receiver per entity unless more are added";
    first.Register("Open", [&](const std::string& a) { heard.push_back("first Open " + a); });
    const int token = first.Register("Close", [&](const std::string& a) { heard.push_back("first Close " + a); });
    // Adds a second receiver directly; On would have returned the first again.
    e->AddBehaviour<MessageReceiver>()->Register("Open", [&](const std::string& a) { heard.push_back("second Open " + a); });

    struct Case {
        const char* name;
        int ran;
    };
    // Names match exactly, including case and spaces. "Open" counts two because Send reaches both
    // receivers.
    const std::vector<Case> cases = {{"Open", 2}, {"Close", 1}, {"open", 0}, {"Open ", 0}, {"", 0}, {"Register", 0}};
    for (const Case& c : cases) EXPECT_EQ(MessageReceiver::Send(*e, c.name, "x"), c.ran) << "[" << c.name << "]";
    EXPECT_EQ(heard, (std::vector<std::string>{"first Open x", "second Open x", "first Close x"}));

    first.Unregister(token);
    EXPECT_EQ(MessageReceiver::Send(*e, "Close", "y"), 0);
    engine::Entity* other = engine::Entity::Create("no receiver");
    // An entity without a receiver yields zero.
    EXPECT_EQ(MessageReceiver::Send(*other, "Open", "z"), 0);
    engine::Engine::Instance().Reset();
}

TEST(MessageReceiverTest, AHandlerMayUnregisterItselfWhileRunning) {
    engine::Engine::Instance().Reset();
    engine::Entity* e = engine::Entity::Create("target");
    MessageReceiver& r = MessageReceiver::On(*e);
    int calls = 0, token = 0;
    // Captured by reference because the token is assigned only after Register returns.
    token = r.Register("Once", [&](const std::string&) {
        ++calls;
        // Removes the handler while Send is still calling it.
        r.Unregister(token);
    });
    MessageReceiver::Send(*e, "Once", "");
    MessageReceiver::Send(*e, "Once", "");
    EXPECT_EQ(calls, 1);
    engine::Engine::Instance().Reset();
}

}  // namespace
