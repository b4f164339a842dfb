#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/math/Vector2.h"

namespace engine {

// Finds printed pages (markers) in front of the device and says so to its client, on the main
// thread. This desktop has no camera tracker; the scripted tracker plays events from a file or a
// test instead.
class MarkerTracker {
public:
    // Who hears of markers: the book's augmented-reality bridge.
    class Client {
    public:
        virtual ~Client() = default;
        // A printed page came into view: the book it belongs to, the page's marker name and its
        // printed width and height.
        virtual void OnTargetFound(const std::string& projectId, const std::string& name, Vector2 markerSize) = 0;
        virtual void OnTargetLost(const std::string& projectId, const std::string& name) = 0;
        // The colouring buffers of the page being taken up, empty while it needs none: the page as
        // the camera sees it (the index image's size, 4 bytes a pixel) and the 256 x 256 colour
        // table (4 bytes a pixel). The tracker fills both, then calls ColourBuffersFilled.
        virtual std::span<uint8_t> PictureBuffer() = 0;
        virtual std::span<uint8_t> ColourTableBuffer() = 0;
        virtual void ColourBuffersFilled() = 0;
    };

    virtual ~MarkerTracker() = default;
    virtual void SetClient(Client* client) = 0;
    // A book's marker set joins, or every set goes.
    virtual void AddProject(const std::string& markerFilesPath, const std::string& projectId) = 0;
    virtual void ClearAll() = 0;
    // Once a frame, on the main thread.
    virtual void Update() = 0;

    // The tracker of this process (a scripted one with nothing to play when none was set).
    static MarkerTracker& Current();
    static void SetCurrent(MarkerTracker* tracker);
};

}  // namespace engine
