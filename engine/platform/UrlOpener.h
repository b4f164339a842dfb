#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens links in the desktop's handler for them (xdg-open, or PB_URL_OPENER / SetProgram). Only
// http, https and mailto links are opened, and the link goes to the program as one argument of
// its argument vector: never through a shell.
class UrlOpener {
public:
    // argv as it would be started; a test replaces the launcher to see it without starting it.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    // The scheme is http, https or mailto (any case) and the text holds no control characters.
    static bool IsAllowed(std::string_view url);
    // False when the link is refused or the program could not be started.
    static bool Open(const std::string& url);

    static void SetProgram(std::string program);  // empty: PB_URL_OPENER, else "xdg-open"
    static std::string Program();
    static void SetLauncher(Launcher launcher);   // empty: start the program for real
};

}  // namespace engine
