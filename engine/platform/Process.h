#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace engine {

// Starts programs with an argument vector, never through a shell, so no byte of an argument can
// become a command, an option of the shell or a redirection.
class Process {
public:
    // Looks the program (argv[0]) up on PATH when it has no "/". Standard input and output go to
    // /dev/null. nullopt when it could not be started.
    static std::optional<pid_t> Spawn(const std::vector<std::string>& argv);
    // Waits for the child; its exit status, or -1 when it did not exit normally.
    static int Wait(pid_t pid);
    // Spawns and reaps the child on a background thread, so none is left as a zombie.
    static bool SpawnDetached(const std::vector<std::string>& argv);
};

}  // namespace engine
