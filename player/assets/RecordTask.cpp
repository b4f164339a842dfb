#include "player/assets/RecordTask.h"

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "foundation/data/LZF.h"

namespace ViziVuzuza {

AssetsManager::RecordTask::RecordTask(AssetsManager& manager, std::function<void(const TablePtr&)> complete,
                                      Completion fail)
    : onComplete(std::move(complete)), onFail(std::move(fail)), manager_(manager) {}

AssetsManager::RecordTask::~RecordTask() = default;

bool AssetsManager::RecordTask::Fetch(const char* filename) {
    std::optional<std::string> url = manager_.location_.Url(filename);
    if (!url) return false;
    www_ = engine::WebRequest::Get(*url);
    www_->Send();
    return true;
}

void AssetsManager::RecordTask::Start() {
    compressed_ = true;
    if (!Fetch("out.datalzf")) {
        compressed_ = false;
        Fetch("out.data");
    }
}

void AssetsManager::RecordTask::ReportProgress() const {
    if (manager_.hooks.loadingProgress && www_) manager_.hooks.loadingProgress(www_->downloadProgress());
}

bool AssetsManager::RecordTask::Step() {
    if (!www_) return true;
    if (!www_->isDone()) {
        ReportProgress();
        return false;
    }
    ReportProgress();
    if (compressed_) {
        if (!www_->isError()) {
            EncodeResult plain = LZF::Decompress(www_->data());
            if (plain) {
                bytes = std::move(plain.value);
            } else {
                engine::Log::Error("Cannot decompress out.datalzf of " + manager_.path + ": " + plain.Message());
            }
            www_.reset();
            return true;
        }
        compressed_ = false;
        www_.reset();
        if (!Fetch("out.data")) return true;
        return Step();
    }
    if (!www_->isError()) bytes = www_->data();
    www_.reset();
    return true;
}

}  // namespace ViziVuzuza
