#include "apps/picture-book/AppOptions.h"

#include <charconv>

#include "engine/image/ImageCodec.h"

namespace app {
namespace {

bool ParseInt(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSeconds(const std::string& text, double& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value > 0 && value <= 24 * 3600;
}

}  // namespace

const char* AppOptions::Usage() {
    return "usage: picture-book [--headless] [--frames N] [--screenshot PATH] [--data DIR] [--cache DIR]\n"
           "                    [--assets DIR] [--book DIR|URL] [--demo] [--size WxH] [--backend gl|null]\n"
           "                    [--open-timeout SECONDS]\n"
           "Without --book the app opens the sample book built beside it; --demo shows the engine demo.\n"
           "Headless runs wait for the book to open (at most --open-timeout, 60 s), draw --frames (120),\n"
           "write the screenshot (.png or .jpg) and keep no settings unless --data names a folder.\n";
}

bool AppOptions::Parse(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
        } else if (a == "--screenshot") {
            if (!value(out.screenshot)) return false;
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
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                error = "--size takes WIDTHxHEIGHT between 16 and 8192, not " + v;
                return false;
            }
            out.width = w;
            out.height = h;
        } else if (a == "--open-timeout") {
            if (!value(v)) return false;
            if (!ParseSeconds(v, out.openTimeoutSeconds)) {
                error = "--open-timeout takes a number of seconds above 0, not " + v;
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
    return true;
}

}  // namespace app
