/*
 * Logs one line and sets the flag that ran() reports.
 */
#include "store/shell/DisableVelquinAnalytics.h"

#include "engine/core/Log.h"

void DisableVelquinAnalytics::Run() {
    engine::Log::Info("Disable Velquin Analytics Service");
    ran_ = true;
}
