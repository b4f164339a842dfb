/*
 * Forks, runs the body in the child and reaps it in the parent, waiting again when a signal
 * interrupts the wait.
 */
#include "testing/servers/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace pbtest {

int RunInChild(const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) != child) {
        if (errno != EINTR) return -1;
    }
    return status;
}

}  // namespace pbtest
