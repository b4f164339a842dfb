#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace ViziVuzuza {

class AudioManager;
class BookContext;
class Project;

// The book's one background track that goes on across scene changes. A track is keyed by its
// asset: asking for the key that plays already keeps it; another key fades the old track out over
// half a second while the new one fades in. The track pauses while its audio tag is off.
//
// It lives on a child object "GlobalAudio" of the project's object, made on first use, so it
// ends with the book.
class GlobalAudio : public engine::Behaviour {
public:
    class SubAudio;
    using Completion = std::function<void()>;

    static constexpr const char* ObjectName = "GlobalAudio";
    static constexpr float FadeTime = 0.5f;

    BookContext* context = nullptr;  // the book's, handed down from its project
    Project* project = nullptr;      // whose scope the tracks' clips are held in
    engine::Handle<SubAudio> currentAudio;  // the track playing or fading in

    // The project's GlobalAudio, made (with its context set and initialised) when there is none.
    static GlobalAudio* ForProject(Project& project);

    // Listens to tag changes.
    void Initialize();
    // Starts the track of `key` (volume times the tag's volume), or returns the one playing it.
    // onComplete when a track that does not loop has played to its end.
    SubAudio* Play(const std::string& key, bool loop, float volume, float pitch, const std::string& tag,
                   Completion onComplete = nullptr);
    // Fades the current track out and forgets it at once.
    void Stop();
    // Pauses or resumes the current track when the tag is its own.
    void OnTagStateChange(const std::string& tag, bool value);

    void OnDestroy() override;

private:
    engine::Handle<AudioManager> audioManager_;  // whose onChange it listens to
    int tagListener_ = 0;
};

}  // namespace ViziVuzuza
