#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// Command line of the app:
//   picture-book [--headless] [--frames N] [--screenshot PATH] [--data DIR] [--cache DIR]
//                [--assets DIR] [--book DIR|URL] [--demo] [--size WxH] [--backend gl|null]
struct AppOptions {
    bool headless = false;
    std::optional<int> frames;  // headless default: 120; a window runs until closed
    std::string screenshot;     // headless default: <cache>/screenshot-run.png
    std::string dataDir;
    std::string cacheDir;
    std::string assetsDir;
    std::string book;   // a book package folder or address; empty: the built sample book
    bool demo = false;  // the engine demo scene instead of a book
    int width = 1280;  // logical frame size
    int height = 720;
    std::string backend = "gl";
    bool help = false;

    // False with a message for an unknown option or a bad value.
    static bool Parse(const std::vector<std::string>& args, AppOptions& out, std::string& error);
    static const char* Usage();
};

}  // namespace app
