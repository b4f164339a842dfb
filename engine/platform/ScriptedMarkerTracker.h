#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/MarkerTracker.h"

namespace engine {

// A tracker that plays what it is told: markers found and lost and colour buffers, given by a
// test or read from a file, one event a line ('#' starts a comment):
//   found PROJECT NAME [WIDTH HEIGHT]   a page comes into view (size 100 x 100 by default)
//   lost PROJECT NAME                    it goes
//   colours RRGGBB [RRGGBB]              fills the page picture (and the colour table) with a colour
//   wait N                               N frames before the next event
// Events are played one a frame, in order, as the frames pass.
class ScriptedMarkerTracker : public MarkerTracker {
public:
    struct Event {
        enum class Kind { Found, Lost, Colours, Wait };
        Kind kind = Kind::Wait;
        std::string projectId, name;
        Vector2 size{100, 100};
        uint32_t picture = 0xffffffff, table = 0xffffffff;  // 0xRRGGBBAA
        int frames = 0;
    };

    // Nothing on success; else "FILE:LINE: why".
    static std::optional<std::deque<Event>> Parse(std::string_view text, const std::string& fileName,
                                                  std::string& error);
    bool Load(const std::string& path, std::string& error);
    void Queue(Event event) { events_.push_back(std::move(event)); }
    bool idle() const { return events_.empty(); }

    void SetClient(Client* client) override { client_ = client; }
    void AddProject(const std::string& markerFilesPath, const std::string& projectId) override;
    void ClearAll() override;
    void Update() override;

    int projectCount() const { return projects_; }

private:
    Client* client_ = nullptr;
    std::deque<Event> events_;
    int waiting_ = 0;
    int projects_ = 0;
};

}  // namespace engine
