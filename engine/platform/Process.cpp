/*
 * Starts child processes with posix_spawnp and collects their exit status with waitpid. Run and
 * SpawnDetached both build on Spawn and Wait and differ in who waits: the calling thread or a
 * detached one. A caller of Spawn itself must pass the pid to Wait once, or the ended child stays
 * a zombie.
 */
#include "engine/platform/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace engine {

std::optional<pid_t> Process::Spawn(const std::vector<std::string>& argv, ErrorOutput errors) {
    if (argv.empty() || argv[0].empty()) return std::nullopt;
    // posix_spawnp wants a null-terminated array of char*; the pointers borrow from argv, which
    // outlives the call.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (errors == ErrorOutput::Discard) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::nullopt;
    return pid;
}

int Process::Wait(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal can interrupt the wait while the child still runs, so only other errors end it.
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Process::Run(const std::vector<std::string>& argv, ErrorOutput errors) {
    std::optional<pid_t> pid = Spawn(argv, errors);
    return pid ? Wait(*pid) : -1;
}

bool Process::SpawnDetached(const std::vector<std::string>& argv) {
    std::optional<pid_t> pid = Spawn(argv);
    if (!pid) return false;
    std::thread([child = *pid] { Wait(child); }).detach();
    return true;
}

}  // namespace engine
