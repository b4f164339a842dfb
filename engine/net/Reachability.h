#pragma once

#include <optional>

namespace engine {

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

// Whether the device has a network it could reach a server through. On the desktop: any interface
// that is up, running and not loopback, with an address. It says nothing about a given server.
// Tests (and PB_NETWORK_REACHABLE=0|1) override the answer; the test servers live on loopback,
// which does not count as a network here.
class Reachability {
public:
    static NetworkReachability Current();
    static bool IsReachable() { return Current() != NetworkReachability::NotReachable; }
    // nullopt returns to looking at the interfaces (or the environment override).
    static void SetOverride(std::optional<NetworkReachability> value);
};

}  // namespace engine
