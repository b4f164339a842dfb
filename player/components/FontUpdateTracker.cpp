/*
 * Keeps the texts of each font in one function-local map and holds a single subscription to the
 * engine's texture rebuilds for as long as that map has an entry. Tracking the first text
 * subscribes, untracking the last one unsubscribes, and a rebuild goes out to the texts listed
 * under that font. Both calls find the list through the text's current font, so a text must be
 * untracked before its font changes.
 */
#include "player/components/FontUpdateTracker.h"

#include <algorithm>

#include "engine/text/Font.h"
#include "player/components/ITextTrack.h"

namespace ViziVuzuza::Components {

int FontUpdateTracker::token_ = 0;

std::map<engine::Font*, std::vector<ITextTrack*>>& FontUpdateTracker::Tracked() {
    static std::map<engine::Font*, std::vector<ITextTrack*>> tracked;
    return tracked;
}

void FontUpdateTracker::TrackText(ITextTrack* t) {
    engine::Font* font = t ? t->GetFont() : nullptr;
    if (!font) return;
    auto& tracked = Tracked();
    if (tracked.empty()) token_ = engine::Font::textureRebuilt.Add(&FontUpdateTracker::RebuildForFont);
    std::vector<ITextTrack*>& list = tracked[font];
    if (std::find(list.begin(), list.end(), t) == list.end()) list.push_back(t);
}

void FontUpdateTracker::UntrackText(ITextTrack* t) {
    engine::Font* font = t ? t->GetFont() : nullptr;
    if (!font) return;
    auto& tracked = Tracked();
    auto it = tracked.find(font);
    if (it == tracked.end()) return;
    std::erase(it->second, t);
    // An emptied list leaves the map at once, since an empty map is what tells that no listener is
    // needed.
    if (it->second.empty()) tracked.erase(it);
    if (tracked.empty() && token_ != 0) {
        engine::Font::textureRebuilt.Remove(token_);
        token_ = 0;
    }
}

void FontUpdateTracker::RebuildForFont(engine::Font* f) {
    auto& tracked = Tracked();
    auto it = tracked.find(f);
    if (it == tracked.end()) return;
    const std::vector<ITextTrack*> texts = it->second;
    for (ITextTrack* t : texts) {
        // One told earlier may have untracked this one.
        auto now = tracked.find(f);
        // Looked up anew for each text: untracking the last one erases the entry, and an iterator
        // kept from before would dangle.
        if (now == tracked.end()) return;
        if (std::find(now->second.begin(), now->second.end(), t) == now->second.end()) continue;
        t->FontTextureChanged();
    }
}

size_t FontUpdateTracker::TrackedCount(engine::Font* f) {
    auto it = Tracked().find(f);
    return it == Tracked().end() ? 0 : it->second.size();
}

}  // namespace ViziVuzuza::Components
