#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/data/Value.h"
#include "player/assets/PackageLocation.h"

namespace engine {
class WebRequest;
}

namespace ViziVuzuza {

// Fetches and decodes the book record of a package: "out.datalzf" (raw LZF) first, else
// "out.data" (plain BOR). Advanced once a frame until it ends with the record table, or with the
// reason there is none in words ("HTTP 404 for URL", "no out.datalzf or out.data in FOLDER: ...").
// A fetch that stalls (see FetchLimits) counts as failed; a body past the record cap too.
class RecordTask {
public:
    using Progress = std::function<void(float)>;

    // progress: the running fetch's progress, 0 to 1, once a frame and at the end; may be empty.
    RecordTask(PackageLocation location, Progress progress);
    ~RecordTask();

    void Start();
    // One frame's step; true once the task has ended.
    bool Step();

    TablePtr record;    // the decoded record, when the task ended well
    std::string error;  // why there is no record

private:
    bool StepFetch();
    bool Fetch(const char* filename);
    void ReportProgress() const;
    // The fetched bytes of the current file become the record, or the reason they do not.
    void Decode(std::vector<uint8_t> bytes);
    // Why neither file could be had, looking at the folder itself for a package on disk.
    std::string WhyMissing(const std::string& lastFailure) const;
    std::string Where(const char* filename) const;

    PackageLocation location_;
    Progress progress_;
    std::unique_ptr<engine::WebRequest> www_;
    std::string url_;
    bool compressed_ = true;  // still on "out.datalzf"
    float elapsed_ = 0.0f;
    uint64_t windowStart_ = 0;
};

}  // namespace ViziVuzuza
