#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// Command line of the app:
//   picture-book [--headless] [--frames N] [--screenshot PATH] [--data DIR] [--cache DIR]
//                [--assets DIR] [--book DIR|URL] [--demo] [--size WxH] [--backend gl|null]
//                [--open-timeout SECONDS]
struct AppOptions {
    bool headless = false;
    std::optional<int> frames;  // headless default: 120 after the book opened; a window runs until closed
    std::string screenshot;     // .png or .jpg; headless default: <cache>/screenshot-run.png
    std::string dataDir;        // headless default: a fresh folder, removed at exit
    std::string cacheDir;
    std::string assetsDir;
    std::string book;   // a book package folder or address; empty: the built sample book
    bool demo = false;  // the engine demo scene instead of a book
    int width = 1280;  // logical frame size
    int height = 720;
    std::string backend;  // gl or null; empty: PB_RENDER_BACKEND, else gl
    double openTimeoutSeconds = 60;  // headless: wall-clock time the book may take to open
    bool help = false;

    // False with a message for an unknown option or a bad value.
    static bool Parse(const std::vector<std::string>& args, AppOptions& out, std::string& error);
    static const char* Usage();
};

}  // namespace app
