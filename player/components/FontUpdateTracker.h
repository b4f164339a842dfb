#pragma once

#include <cstddef>
#include <map>
#include <vector>

namespace engine {
class Font;
}

namespace ViziVuzuza::Components {

class ITextTrack;

// The texts drawn with each dynamic font. While anything is tracked it listens to the engine's
// glyph-texture rebuilds and tells the texts of the rebuilt font. Class-wide; main thread only.
class FontUpdateTracker {
public:
    FontUpdateTracker() = delete;

    // Nothing for a text without a font; a text is listed once.
    static void TrackText(ITextTrack* t);
    static void UntrackText(ITextTrack* t);
    // Tells every text of the font. Walks a copy of the list: a text may untrack itself (or
    // another) while it is told.
    static void RebuildForFont(engine::Font* f);

    // How many texts are tracked for the font (tests).
    static size_t TrackedCount(engine::Font* f);

private:
    static std::map<engine::Font*, std::vector<ITextTrack*>>& Tracked();
    static int token_;
};

}  // namespace ViziVuzuza::Components
