/*
 * Checks how reachability is decided when a test override or an environment variable is present.
 */
#include "engine/net/Reachability.h"

#include <gtest/gtest.h>

#include <cstdlib>

using engine::NetworkReachability;
using engine::Reachability;

TEST(Reachability, TestOverrideAndEnvironmentDecideBeforeTheInterfaces) {
    Reachability::SetOverride(NetworkReachability::NotReachable);
    EXPECT_FALSE(Reachability::IsReachable());
    Reachability::SetOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Reachability::Current(), NetworkReachability::ReachableViaCarrierDataNetwork);
    // The override is static state, so it is cleared before the variable is tried and does not
    // reach later tests.
    Reachability::SetOverride(std::nullopt);

    setenv("PB_NETWORK_REACHABLE", "0", 1);
    EXPECT_FALSE(Reachability::IsReachable());
    // The new value counts at once, so the first answer is not cached.
    setenv("PB_NETWORK_REACHABLE", "1", 1);
    EXPECT_TRUE(Reachability::IsReachable());
    unsetenv("PB_NETWORK_REACHABLE");
}
