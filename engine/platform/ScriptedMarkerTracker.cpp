/*
 * Turns a text script into a queue of events and plays it to the client, one event per Update at
 * most. Load parses a file and appends its events; Queue adds single ones at the end. Update takes
 * the front event and calls the client, or starts a pause. Colour events ask the client for its
 * buffers, fill them and then report them filled. The process-wide tracker is also chosen here,
 * with an empty scripted one as the fallback.
 */
#include "engine/platform/ScriptedMarkerTracker.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {
namespace {

MarkerTracker* current = nullptr;

bool ParseColour(const std::string& text, uint32_t& rgba) {
    if (text.size() != 6) return false;
    uint32_t rgb = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + 6, rgb, 16);
    if (ec != std::errc() || end != text.data() + 6) return false;
    // Appends full opacity as the low byte: "ff8000" becomes 0xff8000ff.
    rgba = (rgb << 8) | 0xff;
    return true;
}

bool ParseFloat(const std::string& text, float& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole word must be a number: "12x" stops early and is refused, as are 0, negatives,
    // infinity and NaN.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value > 0;
}

// Writes the bytes in the order red, green, blue, alpha whatever the machine's byte order; a tail
// shorter than 4 bytes is left alone.
void Fill(std::span<uint8_t> buffer, uint32_t rgba) {
    for (size_t i = 0; i + 3 < buffer.size(); i += 4) {
        buffer[i] = static_cast<uint8_t>(rgba >> 24);
        buffer[i + 1] = static_cast<uint8_t>(rgba >> 16);
        buffer[i + 2] = static_cast<uint8_t>(rgba >> 8);
        buffer[i + 3] = static_cast<uint8_t>(rgba);
    }
}

}  // namespace

// Does not own the tracker that was set, so its owner must call SetCurrent(nullptr) before
// destroying it.
MarkerTracker& MarkerTracker::Current() {
    static ScriptedMarkerTracker idle;
    return current ? *current : idle;
}

void MarkerTracker::SetCurrent(MarkerTracker* tracker) { current = tracker; }

std::optional<std::deque<ScriptedMarkerTracker::Event>> ScriptedMarkerTracker::Parse(std::string_view text,
                                                                                      const std::string& fileName,
                                                                                      std::string& error) {
    std::deque<Event> events;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        // A last line without a newline has no end: the line takes the rest and the text becomes
        // empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNumber;
        // Cut before the words are split, so no name in a script can hold a '#'.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = fileName + ":" + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        };
        Event e;
        if (w[0] == "found" && (w.size() == 3 || w.size() == 5)) {
            e.kind = Event::Kind::Found;
            e.projectId = w[1];
            e.name = w[2];
            if (w.size() == 5 && (!ParseFloat(w[3], e.size.x) || !ParseFloat(w[4], e.size.y)))
                return fail("found takes PROJECT NAME and an optional WIDTH HEIGHT above 0");
        } else if (w[0] == "lost" && w.size() == 3) {
            e.kind = Event::Kind::Lost;
            e.projectId = w[1];
            e.name = w[2];
        } else if (w[0] == "colours" && (w.size() == 2 || w.size() == 3)) {
            e.kind = Event::Kind::Colours;
            if (!ParseColour(w[1], e.picture) || (w.size() == 3 && !ParseColour(w[2], e.table)))
                return fail("colours takes one or two colours as RRGGBB");
            if (w.size() == 2) e.table = e.picture;
        } else if (w[0] == "wait" && w.size() == 2) {
            e.kind = Event::Kind::Wait;
            auto [p, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), e.frames);
            if (ec != std::errc() || p != w[1].data() + w[1].size() || e.frames < 0)
                return fail("wait takes a number of frames");
        } else {
            return fail("expected found PROJECT NAME [W H], lost PROJECT NAME, colours RRGGBB [RRGGBB] or wait N");
        }
        events.push_back(std::move(e));
    }
    return events;
}

bool ScriptedMarkerTracker::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the marker events";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Parsed in full before anything is queued, so a faulty line leaves the queue as it was.
    auto events = Parse(text.str(), path, error);
    if (!events) return false;
    for (Event& e : *events) events_.push_back(std::move(e));
    return true;
}

void ScriptedMarkerTracker::AddProject(const std::string&, const std::string&) { ++projects_; }

void ScriptedMarkerTracker::ClearAll() { projects_ = 0; }

void ScriptedMarkerTracker::Update() {
    // "wait 2" is taken in one frame, the next two only count down, and the event after it plays
    // in the third.
    if (waiting_ > 0) {
        --waiting_;
        return;
    }
    if (events_.empty() || !client_) return;
    Event e = std::move(events_.front());
    // Removed before the client is called, so a client that queues more events from its callback
    // does not disturb this one.
    events_.pop_front();
    switch (e.kind) {
        case Event::Kind::Found: client_->OnTargetFound(e.projectId, e.name, e.size); break;
        case Event::Kind::Lost: client_->OnTargetLost(e.projectId, e.name); break;
        case Event::Kind::Colours: {
            const std::span<uint8_t> picture = client_->PictureBuffer();
            const std::span<uint8_t> table = client_->ColourTableBuffer();
            if (picture.empty()) break;  // no page waits for colours: nothing to fill
            Fill(picture, e.picture);
            Fill(table, e.table);
            client_->ColourBuffersFilled();
            break;
        }
        case Event::Kind::Wait: waiting_ = e.frames; break;
    }
}

}  // namespace engine
