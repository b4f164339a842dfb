#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "foundation/data/Value.h"
#include "foundation/prefs/Prefs.h"

namespace engine {
class Texture2D;
class WebRequest;
}  // namespace engine

namespace BookStore {

namespace Structure {
class Book;
class Data;
}  // namespace Structure

// The shell's one door to the content server and to its own files: the catalogue with its local
// copies, the shared loader every fetch goes through, the versioned cache of store images, the
// time service, the folders of downloaded books, and book downloads (ranged, resumable, unpacked
// on a worker). Everything runs on the main thread as routines of this behaviour, except the
// unpacking, which shares only atomics with it.
//
// Files under the data folder: "/data.bor" (the last catalogue that parsed), "/data.time" (its
// stamp), "/files/" + K + "-" + L (book K in UI language L), with ".zip" (the archive while it
// downloads), ".zip.range" (the archive's length and tag, so a changed archive is never
// continued) and "-tmp" (the folder an archive is unpacked into).
class AssetsManager : public engine::Behaviour {
public:
    using Request = std::shared_ptr<engine::WebRequest>;
    using OnRequest = std::function<void(Request)>;
    using OnCatalogue = std::function<void(std::shared_ptr<Structure::Data>, bool updated)>;
    using Flags = std::shared_ptr<Hashtable>;
    enum class Error { INVALID_CONNECTION = 0, QUEUE_IS_FULL = 1 };

    static constexpr int SIMULTANEOUS_DOWNLOADS_COUNT = 10;
    static constexpr int kMaxNetworkFetches = 6;
    static constexpr uint64_t kChunkBytes = 1048576;

    AssetsManager();
    ~AssetsManager() override;

    static AssetsManager* instance;

    std::string url;
    std::string streamingPath;
    std::string cachePath;
    std::string dataPath;
    std::shared_ptr<Prefs::Data> prefs;
    int timeout = 60;
    int repeatesOnFailed = 3;
    int activeLoadingCount = 0;
    // An archive that would unpack to more than this fails.
    uint64_t maxUnpackedBytes = uint64_t(2) << 30;
    const Structure::Book* downloadingBook = nullptr;
    std::shared_ptr<std::map<std::string, float>> unzipProgressMap;

    int DownloadsInProgress() const { return downloadsInProgress_; }
    void SetDownloadsInProgress(int value);

    void Initialize();

    // ---- the catalogue ----
    void LoadData(OnCatalogue onUpdate);
    void LoadLocalData(OnCatalogue onUpdate);

    // ---- fetches ----
    // Through the shared loader; onComplete always receives the last request made.
    void LoadRemote(const std::string& path, OnRequest onComplete);
    engine::Routine LoadRemoteRoutine(std::string path, OnRequest onComplete);
    // A versioned cached fetch of a relative path (beginning with "/"); null on an error.
    void LoadWWW(const std::string& file, int32_t version, OnRequest onComplete, bool forceReload = false);
    // LoadWWW for an image: the decoded texture, not kept readable; nothing on a failure.
    void Load(const std::string& path, int32_t version, std::function<void(std::shared_ptr<engine::Texture2D>)> action,
              bool forceReload = false);
    void GetCurrentTimestamp(std::function<void(double)> onTimestamp, std::function<void()> onFail);
    engine::Routine MakeServerRequest(Request request, std::function<void()> onComplete);
    static std::string EscapeURL(const std::string& text);
    // The current UTC time in 100-nanosecond units since 0001-01-01 (the servers' "?t=" query).
    static int64_t UtcTicks();

    // ---- book folders ----
    // Empty when the book's key or the UI language could not name a folder below "files".
    std::string GetBookPath(const Structure::Book* book) const;
    std::string GetBookStreamingAssetsPath(const Structure::Book* book) const;
    bool IsBookDownloaded(const Structure::Book* book) const;
    bool IsBookNeedToUpdate(const Structure::Book* book) const;
    bool HasDownloadedContent(const Structure::Book* book) const;
    bool HasBookStreamingAssetsData(const Structure::Book* book) const;
    bool IsPartiallyDownloaded(const Structure::Book* book) const;
    float PartiallyDownloadedProgress(const Structure::Book* book) const;
    bool IsDownloadingBook() const { return DownloadsInProgress() > 0; }
    void DeleteBook(const Structure::Book* book);

    // ---- downloads ----
    // The book must outlive its download. cancelCallback is empty when the download was refused.
    void DownloadBook(Structure::Book* book, const std::string& token, std::function<void(Structure::Book*, float)> onProgress,
                      std::function<void(Structure::Book*)> onSuccess, std::function<void(Structure::Book*, Error)> onFail,
                      std::function<void(Structure::Book*)> onCancel, std::function<void()>* cancelCallback);
    void DownloadZip(const std::string& address, const std::string& path, std::function<void(float)> onProgress,
                     std::function<void()> onComplete, std::function<void()> onFail, std::function<void()> onCancel, Flags flags);
    void Download(const std::string& address, const std::string& file, std::function<void(float)> onProgress,
                  std::function<void()> onComplete, std::function<void()> onFail, std::function<void()> onCancel, Flags flags, int tries);
    // Unpacks the archive into the folder on a worker (the archive is deleted when it ends, the
    // folder too when it failed), polled once a frame.
    void Unzip(const std::string& archive, const std::string& folder, std::function<void(float)> onProgress, std::function<void()> onComplete,
               std::function<void()> onFail, std::function<void()> onCancel, Flags flags);
    // Progress of the zip class, "folder|percent".
    void UnzipProgressCallback(const std::string* message);
    // The archive address of a book for the UI language and the quality the device gets.
    std::string ArchiveAddress(const std::string& token, bool lowQuality) const;
    static bool WantsLowQuality();

    void Awake() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

private:
    enum class Attempt { Complete, Failed, Cancelled };
    engine::Routine LoadDataRoutine(OnCatalogue onUpdate);
    engine::Routine LoadLocalDataRoutine(OnCatalogue onUpdate);
    engine::Routine LoadWWWRoutine(std::string file, int32_t version, OnRequest onComplete, bool forceReload);
    engine::Routine TransferRoutine(std::string address, std::string file, std::function<void(float)> onProgress, Flags flags,
                                    std::shared_ptr<Attempt> outcome);
    engine::Routine DownloadRoutine(std::string address, std::string file, std::function<void(float)> onProgress,
                                    std::function<void()> onComplete, std::function<void()> onFail, std::function<void()> onCancel,
                                    Flags flags, int tries);
    engine::Routine UnzipRoutine(std::string archive, std::string folder, std::function<void(float)> onProgress,
                                 std::function<void()> onComplete, std::function<void()> onFail, std::function<void()> onCancel,
                                 Flags flags);
    static bool Cancelled(const Flags& flags);
    // Moves the unpacked folder into place, replacing an older copy only once the new one is there.
    static bool SwapIntoPlace(const std::string& unpacked, const std::string& path);
    static void DeleteArchive(const std::string& archive);
    std::string LocalCataloguePath() const { return dataPath + "/data.bor"; }
    std::string StampPath() const { return dataPath + "/data.time"; }

    int downloadsInProgress_ = 0;
    int systemSleepTimeout_ = 0;
    std::set<std::string> busyFolders_;
};

}  // namespace BookStore
