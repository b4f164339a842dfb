#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "player/assets/AssetsManager.h"

namespace ViziVuzuza {

// Fetches the book record of a package: "out.datalzf" first, else "out.data". Advanced once a
// frame by the manager until it has bytes (or knows there are none).
class AssetsManager::RecordTask {
public:
    RecordTask(AssetsManager& manager, std::function<void(const TablePtr&)> onComplete, Completion onFail);
    ~RecordTask();

    void Start();
    // True once the task has ended; `bytes` then holds the record's BOR bytes, if any.
    bool Step();

    std::optional<std::vector<uint8_t>> bytes;
    std::function<void(const TablePtr&)> onComplete;
    Completion onFail;

private:
    bool Fetch(const char* filename);
    void ReportProgress() const;

    AssetsManager& manager_;
    std::unique_ptr<engine::WebRequest> www_;
    bool compressed_ = true;  // still on "out.datalzf"
};

}  // namespace ViziVuzuza
