/*
 * Turns the command-line words into an AppOptions record in one pass from left to right, then
 * checks the combinations that no single option can judge. A branch that takes a value reads it
 * through a small helper, which also moves the loop past it. The first problem ends the pass with
 * a message in error and a false result. Fields are filled in as the words are read, so after a
 * failure the record may be half filled and is not meant for use.
 */
#include "apps/picture-book/AppOptions.h"

#include <charconv>

#include "apps/picture-book/DesktopAccelerometer.h"
#include "engine/image/ImageCodec.h"

namespace app {
namespace {

// The end check makes the whole text count: from_chars stops at the first foreign character, so
// "12x" would otherwise pass as 12. Empty text, leading spaces, a plus sign and numbers too large
// for an int fail as well.
bool ParseInt(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Accepts fractions such as "0.5", up to a day: 86400 passes, 86401 does not. The range test also
// refuses the words "inf" and "nan", which from_chars reads as numbers; a comparison with NaN is
// false.
bool ParseSeconds(const std::string& text, double& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value > 0 && value <= 24 * 3600;
}

}  // namespace

// Adjacent literals join into one static string, so the caller has nothing to free. The list is
// kept by hand: an option added to Parse has to be added here too.
const char* AppOptions::Usage() {
    return "usage: picture-book [--headless] [--frames N] [--screenshot PATH] [--data DIR] [--cache DIR]\n"
           "                    [--assets DIR] [--book DIR|URL] [--demo] [--size WxH] [--backend gl|null]\n"
           "                    [--open-timeout SECONDS] [--script FILE] [--shots-every N] [--page N|NAME]\n"
           "                    [--locale CODE] [--audio-out FILE.wav] [--dev] [--dev-server URL] [--markers FILE]\n"
           "                    [--library] [--accelerometer off|mouse] [--seed N]\n"
           "                    [--splash FILE | --no-splash]\n"
           "Without --book the app opens the sample book built beside it; --demo shows the engine demo.\n"
           "Headless runs wait for the book to open (at most --open-timeout, 60 s), draw --frames (120),\n"
           "write the screenshot (.png or .jpg) and keep no settings unless --data names a folder.\n"
           "--script plays a list of steps instead of the frames (see the README); --page goes to a page\n"
           "first; --shots-every writes every Nth frame beside the screenshot; --audio-out keeps the sound.\n"
           "--dev opens the developer host (the book from --book, or one by id from --dev-server).\n"
           "--library opens the store screen with the book server's catalogue (PB_BOOKSERVER_URL,\n"
           "PB_STORE_NAME, PB_CA_BUNDLE; scripts/run --library starts the development server).\n"
           "--accelerometer mouse tilts a 3D book's front view by the mouse as a device's tilt would\n"
           "(kept for later runs; off stops it).\n"
           "--seed starts the random stream (how games shuffle) at N, so two runs show the same.\n"
           "The book opens after the splash video built beside the app, or --splash FILE; --no-splash skips it.\n";
}

// The program's own name must not be among args, since a word that matches no option is an error.
// Options left out keep the value out came in with, and a repeated option takes the last value
// given. --help is just recorded: the words after it are still checked, and the caller has to look
// at out.help itself.
bool AppOptions::Parse(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Holds i by reference, so taking a value also steps the loop over it: with "--frames 30
        // --demo", i moves from 0 to 1 here and the loop goes on at 2. A single dash is let
        // through, so "-5" reaches the option's own number check and gets its message.
        auto value = [&](std::string& into) {
            // "--frames --headless": the value was left out, whatever comes next.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--demo") {
            out.demo = true;
        } else if (a == "--library") {
            out.library = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--frames") {
            int n = 0;
            if (!value(v)) return false;
            if (!ParseInt(v, n) || n < 1) {
                error = "--frames takes a positive number, not " + v;
                return false;
            }
            out.frames = n;
        } else if (a == "--seed") {
            // Read as an int, so the highest seed is 2147483647. Negative numbers are refused
            // before the cast, which would turn -1 into a huge unsigned seed.
            int n = 0;
            if (!value(v)) return false;
            if (!ParseInt(v, n) || n < 0) {
                error = "--seed takes a number from 0 up, not " + v;
                return false;
            }
            out.seed = static_cast<uint64_t>(n);
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
            // The file type is judged by the name alone, here, so that a wrong extension fails
            // before the run instead of after its last frame.
            const engine::ImageFileType type = engine::ImageCodec::FileTypeOfName(out.screenshot);
            if (type != engine::ImageFileType::Png && type != engine::ImageFileType::Jpeg) {
                error = "--screenshot writes .png or .jpg (.jpeg) files, not " + out.screenshot;
                return false;
            }
        } else if (a == "--data") {
            if (!value(out.dataDir)) return false;
        } else if (a == "--cache") {
            if (!value(out.cacheDir)) return false;
        } else if (a == "--assets") {
            if (!value(out.assetsDir)) return false;
        } else if (a == "--book") {
            if (!value(out.book)) return false;
        } else if (a == "--size") {
            if (!value(v)) return false;
            const size_t x = v.find('x');
            int w = 0, h = 0;
            // The text is cut at the first x: "1280x720" gives 1280 and 720, while "12x34x5"
            // leaves "34x5", which ParseInt refuses. The npos test has to come first, because npos
            // + 1 wraps to 0 and a plain "500" would then read as 500 by 500.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                error = "--size takes WIDTHxHEIGHT between 16 and 8192, not " + v;
                return false;
            }
            out.width = w;
            out.height = h;
        } else if (a == "--markers") {
            if (!value(out.markers)) return false;
        } else if (a == "--splash") {
            if (!value(out.splash)) return false;
        } else if (a == "--no-splash") {
            out.noSplash = true;
        } else if (a == "--dev") {
            out.dev = true;
        } else if (a == "--dev-server") {
            if (!value(out.devServer)) return false;
            if (!out.devServer.starts_with("http://") && !out.devServer.starts_with("https://")) {
                error = "--dev-server takes an http:// or https:// address, not " + out.devServer;
                return false;
            }
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--shots-every") {
            if (!value(v)) return false;
            // Goes straight into the field, whose 0 means no series; the checks after the loop
            // take any value above 0 as "was given".
            if (!ParseInt(v, out.shotsEvery) || out.shotsEvery < 1) {
                error = "--shots-every takes a positive number of frames, not " + v;
                return false;
            }
        } else if (a == "--page") {
            if (!value(out.page)) return false;
        } else if (a == "--locale") {
            if (!value(out.locale)) return false;
            // Letters, hyphen and underscore, 16 at most; digits, dots and slashes are refused,
            // and so is an empty argument.
            const bool plain = !out.locale.empty() && out.locale.size() <= 16 &&
                               out.locale.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_") ==
                                   std::string::npos;
            if (!plain) {
                error = "--locale takes a language code such as en or pt-BR, not " + out.locale;
                return false;
            }
        } else if (a == "--audio-out") {
            if (!value(out.audioOut)) return false;
            // The length test guards the subtraction, which would wrap for a name under four
            // characters. The comparison heeds case, so ".WAV" is refused.
            if (out.audioOut.size() < 4 || out.audioOut.compare(out.audioOut.size() - 4, 4, ".wav") != 0) {
                error = "--audio-out writes a .wav file, not " + out.audioOut;
                return false;
            }
        } else if (a == "--open-timeout" || a == "--wait-open") {
            // Two spellings of one option; the message repeats whichever was typed.
            if (!value(v)) return false;
            if (!ParseSeconds(v, out.openTimeoutSeconds)) {
                error = a + " takes a number of seconds above 0, not " + v;
                return false;
            }
        } else if (a == "--accelerometer") {
            if (!value(out.accelerometer)) return false;
            if (!DesktopAccelerometer::Parse(out.accelerometer)) {
                error = "--accelerometer is off or mouse (the mouse tilts a 3D book as a device would), not " +
                        out.accelerometer;
                return false;
            }
        } else if (a == "--backend") {
            if (!value(out.backend)) return false;
            if (out.backend != "gl" && out.backend != "null") {
                error = "--backend is gl or null, not " + out.backend;
                return false;
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    // Tested after the loop so that the order of words does not matter: "--page 3 --headless" is
    // as good as the reverse. An option counts as given when its field differs from the default,
    // so an empty --page value counts as absent.
    const bool headlessOnly = !out.script.empty() || out.shotsEvery > 0 || !out.page.empty() || !out.audioOut.empty();
    if (headlessOnly && !out.headless) {
        error = "--script, --shots-every, --page and --audio-out are for --headless runs";
        return false;
    }
    if (out.dev && (out.demo || !out.script.empty())) {
        error = "--dev is the developer host; it does not go with --demo or --script";
        return false;
    }
    if (out.shotsEvery > 0 && out.screenshot.empty()) {
        error = "--shots-every needs --screenshot PATH to name the series (PATH-0001.png ...)";
        return false;
    }
    return true;
}

}  // namespace app
