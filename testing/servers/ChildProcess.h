#pragma once

#include <functional>

namespace pbtest {

// Runs `body` in a forked copy of the test process and waits for it: for tests of what a crash,
// a kill or a full disk in the middle of something leaves behind. The child ends with _exit(0)
// when the body returns (no test teardown runs twice). Returns the wait status (WIFEXITED and
// friends apply), or -1 when the fork or the wait failed.
int RunInChild(const std::function<void()>& body);

}  // namespace pbtest
