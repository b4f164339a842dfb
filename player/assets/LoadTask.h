#pragma once

#include <memory>
#include <string>
#include <vector>

#include "player/assets/AssetsManager.h"
#include "player/assets/PictureDecode.h"

namespace ViziVuzuza {

// One load of a set of keys. The start pass runs when the task is made: resources in use are
// counted and delivered again, idle ones start loading (at most five fetches at once). Poll passes,
// once a frame, start further fetches, retry failed and stalled ones, and deliver what arrived.
// Fetched pictures decode on worker threads, side by side, and are delivered as each is done.
// Once nothing is pending, bundle members are taken from their loaded bundles and the task ends.
//
// A resource that another task is loading is not started twice: this task waits for it and then
// counts and delivers it like any resource in use.
class AssetsManager::LoadTask {
public:
    LoadTask(AssetsManager& manager, int id, std::vector<std::string> keys, Completion onComplete, Filter filter);

    void Start();
    void Poll();
    // Ends the task where it stands: what it still waits for goes idle and it counts as finished.
    void Abandon();

    bool finished() const { return finished_; }
    int id() const { return id_; }
    int startFrame() const { return startFrame_; }

    bool cancelled = false;
    Completion onComplete;

private:
    struct Entry {
        std::shared_ptr<Resource> resource;
        bool viaImageLoader = false;
        bool done = false;
        // A fetched picture decoding on a worker: its texture is made when the decode is done.
        std::shared_ptr<PictureDecode> decoding;
    };

    void StartFetch(Resource& r);
    // The fetch failed or stalled: another try, or false once the tries are used up.
    bool Retry(Resource& r);
    void Done(Entry& entry);
    void LogGivenUp(const Resource& r, const std::string& reason) const;
    void StoreFetched(Resource& r);
    // Delivers a picture whose decode is done.
    void FinishDecoded(Entry& entry);
    bool WaitingForOthers();
    void MemberPhase();

    AssetsManager& manager_;
    int id_;
    int startFrame_;
    std::vector<std::string> keys_;
    Filter filter_;
    std::vector<Entry> loading_;
    std::vector<std::shared_ptr<Resource>> members_;
    std::vector<std::shared_ptr<Resource>> waiting_;  // loaded by another task; counted once it is done
    bool finished_ = false;
};

}  // namespace ViziVuzuza
