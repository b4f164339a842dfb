/*
 * Delivers named text messages to the handlers registered on an entity's receivers. Send goes
 * through the receivers and adds up what each Receive reports, so a result of 0 means nobody
 * answered.
 */
#include "engine/core/MessageReceiver.h"

#include <algorithm>

#include "engine/core/Entity.h"

namespace engine {

// The same name may be registered repeatedly; all its handlers run, in order of registration.
int MessageReceiver::Register(std::string name, Handler handler) {
    const int token = nextToken_++;
    entries_.push_back({token, std::move(name), std::move(handler)});
    return token;
}

void MessageReceiver::Unregister(int token) {
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
}

int MessageReceiver::Receive(std::string_view name, const std::string& argument) const {
    // Over a copy: a handler may register or unregister others.
    std::vector<Handler> handlers;
    for (const Entry& e : entries_)
        if (e.name == name && e.handler) handlers.push_back(e.handler);
    // A handler unregistered by an earlier one still runs in this pass; one newly registered waits
    // for the next message.
    for (const Handler& h : handlers) h(argument);
    return static_cast<int>(handlers.size());
}

int MessageReceiver::Send(const Entity& entity, std::string_view name, const std::string& argument) {
    int ran = 0;
    for (MessageReceiver* receiver : entity.GetBehaviours<MessageReceiver>()) ran += receiver->Receive(name, argument);
    return ran;
}

MessageReceiver& MessageReceiver::On(Entity& entity) {
    if (MessageReceiver* existing = entity.GetBehaviour<MessageReceiver>()) return *existing;
    return *entity.AddBehaviour<MessageReceiver>();
}

}  // namespace engine
