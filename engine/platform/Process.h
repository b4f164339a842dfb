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
    // Where the child's standard error goes; its standard input and output always go to /dev/null.
    enum class ErrorOutput { Inherit, Discard };

    // Looks the program (argv[0]) up on PATH when it has no "/". nullopt when it could not be
    // started.
    static std::optional<pid_t> Spawn(const std::vector<std::string>& argv, ErrorOutput errors = ErrorOutput::Inherit);
    // Waits for the child; its exit status, or -1 when it did not exit normally.
    static int Wait(pid_t pid);
    // Spawns and waits: the exit status, or -1 when it could not start or did not exit normally.
    static int Run(const std::vector<std::string>& argv, ErrorOutput errors = ErrorOutput::Inherit);
    // Spawns and reaps the child on a background thread, so none is left as a zombie.
    static bool SpawnDetached(const std::vector<std::string>& argv);
};

}  // namespace engine
