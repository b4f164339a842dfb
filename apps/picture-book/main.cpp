/*
 * Turns the command line into options, fills in the default book and splash, and runs the app,
 * whose result is the exit status; bad arguments give 2 and help gives 0.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "apps/picture-book/AppOptions.h"
#include "apps/picture-book/PictureBookApp.h"

int main(int argc, char** argv) {
    app::AppOptions options;
    std::string error;
    if (!app::AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "picture-book: %s\n%s", error.c_str(), app::AppOptions::Usage());
        return 2;
    }
    if (options.help) {
        std::fputs(app::AppOptions::Usage(), stdout);
        return 0;
    }
    if (options.book.empty() && !options.demo) options.book = PB_SAMPLE_BOOK_DIR;
    if (options.splash.empty() && !options.noSplash) options.splash = PB_SPLASH_VIDEO;
    // Drops an explicitly given splash as well, so noSplash wins when both are set.
    if (options.noSplash) options.splash.clear();
    return app::PictureBookApp(std::move(options)).Run();
}
