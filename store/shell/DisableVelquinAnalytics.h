#pragma once

// The load-time hook that keeps the engine's own usage statistics off, before the first scene
// starts. Our engine layer collects none, so there is nothing to switch off beyond saying so; the
// hook stays so the start-up order reads as the shell's does.
class DisableVelquinAnalytics {
public:
    static void Run();
    static bool ran() { return ran_; }

private:
    static inline bool ran_ = false;
};
