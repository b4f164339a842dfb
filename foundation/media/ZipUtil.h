#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ThreadPool;
}

// Unpacking (and packing) of zip archives for the store shell: downloaded book archives are
// unpacked on a thread-pool worker while the main thread polls the shared state once a frame.
// Members that would leave the target folder, links and oversized archives fail the unpack
// (see engine::ZipArchive).
class ZipUtil {
public:
    // What a worker shares with the main thread. The worker writes progress, failed and error
    // before it sets done (release); the main thread reads them after it has seen done (acquire).
    struct UnzipState {
        std::string archivePath;
        std::string folder;
        std::atomic<float> progress{0.0f};
        std::atomic<bool> failed{false};
        std::atomic<bool> done{false};
        // Set by the main thread to stop the worker between blocks (the unpack then fails).
        std::atomic<bool> cancel{false};
        std::string error;  // read only after done

        bool IsDone() const { return done.load(std::memory_order_acquire); }
    };

    struct UnzipJob {
        bool deleteArchiveAfter = false;     // also after a failure
        bool removeFolderOnFailure = false;  // a half-unpacked folder is deleted
    };

    // Called on the main thread before an unpack is handed to a worker. The desktop needs no
    // bridge object; kept so that callers read as they do on every platform.
    static void Prepare();
    static bool prepared() { return prepared_.load(); }

    // Unpacks the archive into location; returns when it has finished. Runs on any thread (a
    // worker, normally). progress, when given, follows the unpacked bytes from 0 to 1. False (with
    // a log line, and the reason in error when given) on any failure.
    static bool Unzip(const std::string& zipFilePath, const std::string& location,
                      std::atomic<float>* progress = nullptr, const std::atomic<bool>* cancel = nullptr,
                      std::string* error = nullptr);

    // Prepare, then Unzip on a worker of the pool (the shared one when none is given).
    static std::shared_ptr<UnzipState> UnzipAsync(const std::string& zipFilePath, const std::string& location,
                                                  UnzipJob job, engine::ThreadPool* pool = nullptr);
    static std::shared_ptr<UnzipState> UnzipAsync(const std::string& zipFilePath, const std::string& location);

    // Packs the files (and folders) into a new archive, each by its file name.
    static bool Zip(const std::string& zipFileName, const std::vector<std::string>& files);

private:
    static std::atomic<bool> prepared_;
};
