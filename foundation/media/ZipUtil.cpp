/*
 * Wraps the engine's zip archive calls with logging, progress and a background unpack. UnzipAsync
 * fills a shared state, posts a work item that runs Unzip on it, and returns the state at once for
 * polling. The item finishes its file cleanup before it publishes the result, so done also covers
 * the deletes.
 */
#include "foundation/media/ZipUtil.h"

#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"
#include "engine/io/Files.h"
#include "engine/platform/ZipArchive.h"

std::atomic<bool> ZipUtil::prepared_{false};

void ZipUtil::Prepare() { prepared_ = true; }

bool ZipUtil::Unzip(const std::string& zipFilePath, const std::string& location, std::atomic<float>* progress,
                    const std::atomic<bool>* cancel, std::string* error) {
    engine::ZipArchive::ExtractOptions options;
    options.cancel = cancel;
    if (progress) {
        options.onProgress = [progress](uint64_t done, uint64_t total) {
            // An archive with no bytes to unpack reports 1 rather than dividing by zero; 50 of 200
            // bytes reports 0.25.
            progress->store(total > 0 ? float(double(done) / double(total)) : 1.0f, std::memory_order_relaxed);
        };
    }
    engine::ZipArchive::Result result = engine::ZipArchive::Extract(zipFilePath, location, options);
    if (!result.ok) {
        engine::Log::Error("Unzip of " + zipFilePath + " failed: " + result.error);
        if (error) *error = result.error;
        return false;
    }
    if (progress) progress->store(1.0f, std::memory_order_relaxed);
    return true;
}

std::shared_ptr<ZipUtil::UnzipState> ZipUtil::UnzipAsync(const std::string& zipFilePath, const std::string& location,
                                                        UnzipJob job, engine::ThreadPool* pool) {
    Prepare();
    auto state = std::make_shared<UnzipState>();
    state->archivePath = zipFilePath;
    state->folder = location;
    engine::ThreadPool& workers = pool ? *pool : engine::ThreadPool::Shared();
    // The item holds its own reference to state, so the caller may drop the returned pointer while
    // the unpack runs.
    workers.Post([state, job] {
        std::string error;
        bool ok = Unzip(state->archivePath, state->folder, &state->progress, &state->cancel, &error);
        // Remove is tested before ok, so the archive is deleted after a failed unpack as well. A
        // failed delete turns a success into a failure but does not replace an earlier unpack
        // error.
        if (job.deleteArchiveAfter && !engine::Files::Remove(state->archivePath) && ok) {
            ok = false;
            error = "Cannot delete " + state->archivePath;
        }
        if (!ok && job.removeFolderOnFailure) engine::Files::RemoveAll(state->folder);
        state->error = error;
        state->failed.store(!ok, std::memory_order_relaxed);
        state->done.store(true, std::memory_order_release);
    });
    return state;
}

std::shared_ptr<ZipUtil::UnzipState> ZipUtil::UnzipAsync(const std::string& zipFilePath, const std::string& location) {
    return UnzipAsync(zipFilePath, location, UnzipJob{}, nullptr);
}

bool ZipUtil::Zip(const std::string& zipFileName, const std::vector<std::string>& files) {
    engine::ZipArchive::Result result = engine::ZipArchive::Create(zipFileName, files);
    if (!result.ok) engine::Log::Error("Zip of " + zipFileName + " failed: " + result.error);
    return result.ok;
}
