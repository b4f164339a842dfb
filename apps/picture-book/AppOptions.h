#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// Command line of the app:
//   picture-book [--headless] [--frames N] [--screenshot PATH] [--data DIR] [--cache DIR]
//                [--assets DIR] [--book DIR|URL] [--demo] [--size WxH] [--backend gl|null]
//                [--open-timeout SECONDS] [--script FILE] [--shots-every N] [--page N|NAME]
//                [--locale CODE] [--audio-out FILE.wav] [--dev] [--dev-server URL] [--markers FILE]
//                [--library]
//                [--accelerometer off|mouse] [--splash FILE | --no-splash]
//                [--seed N]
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
    double openTimeoutSeconds = 60;  // headless: wall-clock time the book may take to open (--wait-open too)
    std::string script;     // headless: steps to play instead of the counted frames
    int shotsEvery = 0;     // headless: a screenshot every N frames beside --screenshot
    std::string page;       // headless: the page (number from 0, or name) to go to once the book opened
    std::string locale;     // the book's language instead of the stored or the book's own
    std::string audioOut;   // headless: the run's mixed sound, as a 16-bit WAV file
    std::string markers;     // marker events for an augmented-reality book (the scripted tracker's file)
    std::string splash;      // the splash video played before the book; empty: none
    bool noSplash = false;   // --no-splash: no splash even where the program would give its own
    bool dev = false;        // the developer host instead of opening the book at once
    bool library = false;    // the store screen with the book server's books instead of one book
    std::string devServer;   // the developer book server's address; empty: PB_DEV_SERVER
    std::optional<uint64_t> seed;  // the shared random stream's start (shuffled games), for repeatable runs
    std::string accelerometer;  // off or mouse (kept for later runs); empty: the stored choice, else off
    bool help = false;

    // False with a message for an unknown option or a bad value.
    static bool Parse(const std::vector<std::string>& args, AppOptions& out, std::string& error);
    static const char* Usage();
};

}  // namespace app
