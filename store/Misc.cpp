/*
 * Forwards reachability questions to the engine and time conversion to UserPreferences, keeping no
 * state itself.
 */
#include "store/Misc.h"

#include "engine/net/Reachability.h"
#include "store/UserPreferences.h"

namespace BookStore::Misc {

bool Misc::InternetAvailable() { return engine::Reachability::IsReachable(); }

int32_t Misc::UnixTime(const DateTime& date) { return UserPreferences::UnixTime(date); }

}  // namespace BookStore::Misc
