#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/image/TextureFormat.h"

namespace engine {
class Texture2D;
class ThreadPool;
class WebRequest;
}  // namespace engine

// Turns the WebP images of a book package into textures, one entry per image key, through a
// cache folder for downloaded images. The book asset manager polls each entry once a frame
// (IsReady) and then takes its texture once (GetTextureFromWebp). Thread-pool work items only set
// an entry's state flags; reading, decoding, file writing and texture creation stay on the main
// thread.
class ImageLoader : public engine::Behaviour {
public:
    enum class TextureFormat : int32_t {
        Unsupported = 0,
        RGBA = 1,
        BGRA = 2,
        RGBA4444 = 3,
        ABGR4444 = 4,
        RGB565 = 5,
        BGR565 = 6,
        A8 = 7,
    };

    class Texture;

    // Paths holding this are fetched rather than read as files.
    static constexpr const char* pathForWWW = "://";

    // One entry per key for the life of the component (entries are shared: a holder stays safe
    // after ClearCache dropped them).
    std::map<std::string, std::shared_ptr<Texture>> textures;

    void Awake() override;
    void OnDestroy() override;
    // A copy starts with no entries: the original's stay with it.
    std::unique_ptr<engine::Behaviour> Clone() const override;

    // Unloads and drops every entry and makes the cache folder; files already there stay.
    void ClearCache();
    // The entry for the key, made (not loaded) on first request; a later request with the same key
    // gets that entry whatever path it passes.
    std::shared_ptr<Texture> Get(const std::string& key, const std::string& path, engine::TextureFormat textureFormat);

    // temporary cache folder + "/ilcache"
    static std::string CacheFolder();
    // The cache file name of a key: every "/" becomes "_", as before, and "_", "%", "\" and control
    // bytes are escaped as %XX first, so that two keys never share a file ("a/b" and "a_b" did).
    static std::string CacheFileName(const std::string& key);

    // The pool the work items run on (the shared one unless a test sets another).
    static void SetThreadPool(engine::ThreadPool* pool);
    static engine::ThreadPool& threadPool();
};

class ImageLoader::Texture {
public:
    Texture(std::string key, std::string path, engine::TextureFormat format);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Starts loading: a work item for a local file, a download for an "http" path.
    void Load();
    // Polled once a frame until true. Stores a finished download in the cache first. True also
    // once the entry failed: it then delivers no content (GetTextureFromWebp gives nothing).
    bool IsReady();
    // Decodes once; later calls give the same texture. nullptr when not loaded or on any failure.
    std::shared_ptr<engine::Texture2D> GetTextureFromWebp();
    bool IsBusy();
    void Prepare();
    // Drops the download and the texture; the entry can be loaded again, also mid-download.
    void Unload();

    intptr_t handler = 0;  // always empty
    std::string key;
    std::string path;          // file, "http" URL or a path with "://"; after a download, the cache file
    std::string preparedPath;  // CacheFolder() + "/" + CacheFileName(key)
    TextureFormat textureFormat;
    std::shared_ptr<engine::Texture2D> texture;
    std::unique_ptr<engine::WebRequest> www;

    bool loading() const { return flags_->loading.load(); }
    bool loaded() const { return flags_->loaded.load(); }
    bool uploading() const { return flags_->uploading.load(); }
    bool uploaded() const { return flags_->uploaded.load(); }
    bool preparing() const { return flags_->preparing.load(); }
    bool prepared() const { return flags_->prepared.load(); }
    bool autoload() const { return flags_->autoload.load(); }
    // The download or the cache write failed: ready, with no content, until loaded again.
    bool failed() const { return failed_; }

    static TextureFormat FormatFor(engine::TextureFormat format);

private:
    // Shared with queued work items, which may outlive the entry. A load item carries the
    // generation it was queued for and does nothing once the entry was unloaded since.
    struct Flags {
        std::mutex mutex;
        std::atomic<bool> loading{false}, loaded{false}, uploading{false}, uploaded{false};
        std::atomic<bool> preparing{false}, prepared{false}, autoload{false};
        uint64_t generation = 0;
    };

    void QueueLoaded();
    void Fail(const std::string& message);
    bool PreparedFileExists() const;

    std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();
    bool failed_ = false;
};
