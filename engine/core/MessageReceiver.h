#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class Entity;

// Named messages with a text argument for the behaviours of one entity. A behaviour that answers
// messages registers a handler under each exact name it answers on the entity's receiver; a sender
// reaches only those handlers. Nothing is ever looked up or called by a name it was not registered
// under.
class MessageReceiver : public Behaviour {
public:
    using Handler = std::function<void(const std::string& argument)>;

    // Adds a handler under the name; returns a token for Unregister.
    int Register(std::string name, Handler handler);
    void Unregister(int token);

    // Runs this receiver's handlers registered under exactly that name; how many ran.
    int Receive(std::string_view name, const std::string& argument) const;
    // Every receiver on the entity; how many handlers ran (0 when none answers the name).
    static int Send(const Entity& entity, std::string_view name, const std::string& argument);
    // The entity's first receiver, added when it has none.
    static MessageReceiver& On(Entity& entity);

private:
    struct Entry {
        int token;
        std::string name;
        Handler handler;
    };
    std::vector<Entry> entries_;
    int nextToken_ = 1;
};

}  // namespace engine
