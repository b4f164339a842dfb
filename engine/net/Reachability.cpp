/*
 * Answers whether a network is available, asking three sources in order: the override, the
 * environment variable, then the system's interfaces. Nothing is cached, so each call sees the
 * present state. The override is atomic and can be set on one thread while another reads it.
 */
#include "engine/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// -1: no override; else the enumeration value.
std::atomic<int> overrideValue{-1};

bool InterfacesReachable() {
    ifaddrs* list = nullptr;
    // A failed query counts as not reachable.
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        // getifaddrs lists interfaces without an address with a null ifa_addr.
        if (!entry->ifa_addr) continue;
        int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = entry->ifa_flags;
        // Sets a flag instead of returning, so the list is still freed below.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) found = true;
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

NetworkReachability Reachability::Current() {
    int forced = overrideValue.load();
    if (forced >= 0) return static_cast<NetworkReachability>(forced);
    if (const char* env = std::getenv("PB_NETWORK_REACHABLE")) {
        if (!std::strcmp(env, "0")) return NetworkReachability::NotReachable;
        if (!std::strcmp(env, "1")) return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    // The interfaces do not reveal a carrier link, so that value can come only from the override.
    // Environment values other than 0 and 1 also end up here.
    return InterfacesReachable() ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Reachability::SetOverride(std::optional<NetworkReachability> value) {
    overrideValue.store(value ? static_cast<int>(*value) : -1);
}

}  // namespace engine
