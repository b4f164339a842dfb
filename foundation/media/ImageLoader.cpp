/*
 * Keeps one texture entry per image key and brings each from a path to a decoded WebP texture in
 * steps driven by polling. Load queues a work item that marks the entry loaded or, for a download,
 * sends a request; IsReady saves the finished download in the cache folder, points path at that
 * file and then queues the same work item. Once the entry is loaded, GetTextureFromWebp reads and
 * decodes on the calling thread. Queued items share the flags block rather than the entry, and
 * Unload raises its generation so that load items queued earlier have no effect.
 */
#include "foundation/media/ImageLoader.h"

#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/WebpCodec.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture2D.h"

namespace {

// Borrowed, not owned: a pool set here must outlive its use. Null selects the shared pool.
engine::ThreadPool* chosenPool = nullptr;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A fetch of a packaged or local URL blocks the frame; this bounds a fetch that never ends.
constexpr double kBlockingFetchSeconds = 60.0;

}  // namespace

// --- ImageLoader ---

void ImageLoader::Awake() { ClearCache(); }

std::unique_ptr<engine::Behaviour> ImageLoader::Clone() const {
    auto copy = std::make_unique<ImageLoader>();
    copy->SetEnabled(enabled());
    return copy;
}

void ImageLoader::OnDestroy() {
    for (auto& [key, entry] : textures) entry->Unload();
    textures.clear();
}

void ImageLoader::ClearCache() {
    // Unload comes before the clear because a holder may keep an entry alive after the map drops
    // it, and its download and texture would live on with it.
    for (auto& [key, entry] : textures) entry->Unload();
    textures.clear();
    engine::Files::CreateDirectories(CacheFolder());
}

std::shared_ptr<ImageLoader::Texture> ImageLoader::Get(const std::string& key, const std::string& path,
                                                       engine::TextureFormat textureFormat) {
    auto found = textures.find(key);
    if (found != textures.end()) return found->second;
    auto entry = std::make_shared<Texture>(key, path, textureFormat);
    textures.emplace(key, entry);
    return entry;
}

std::string ImageLoader::CacheFolder() { return engine::Paths::temporaryCachePath() + "/ilcache"; }

std::string ImageLoader::CacheFileName(const std::string& key) {
    static const char* hex = "0123456789ABCDEF";
    auto escape = [](std::string& out, unsigned char c) {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
    };
    std::string out;
    out.reserve(key.size());
    // Read as unsigned bytes: where char is signed, a byte from 0x80 up would be negative, pass
    // the c < 0x20 test and index hex out of range. Key "a/b" gives "a_b", while "a_b" gives
    // "a%5Fb" (0x5F: high half 5, low half F).
    for (unsigned char c : key) {
        if (c == '/') {
            out += '_';
        } else if (c == '_' || c == '%' || c == '\\' || c < 0x20 || c == 0x7f) {
            escape(out, c);
        } else {
            out += char(c);
        }
    }
    // Names that would mean the folder itself or its parent.
    if (out.empty()) return "%";
    // ".." becomes "%2E%2E". A key spelled "%2E%2E" has its own "%" escaped and gives
    // "%252E%252E", so the two stay apart.
    if (out == "." || out == "..") {
        std::string dots;
        for (char c : out) escape(dots, static_cast<unsigned char>(c));
        return dots;
    }
    return out;
}

void ImageLoader::SetThreadPool(engine::ThreadPool* pool) { chosenPool = pool; }

engine::ThreadPool& ImageLoader::threadPool() { return chosenPool ? *chosenPool : engine::ThreadPool::Shared(); }

// --- ImageLoader::Texture ---

ImageLoader::Texture::Texture(std::string key_, std::string path_, engine::TextureFormat format)
    : key(std::move(key_)), path(std::move(path_)), textureFormat(FormatFor(format)) {
    // Uses the member key, since key_ has already been moved from.
    preparedPath = CacheFolder() + "/" + CacheFileName(key);
}

// Defined here because the header only forward declares WebRequest, and unique_ptr needs the full
// type to delete it.
ImageLoader::Texture::~Texture() {
    www.reset();
    texture.reset();
}

ImageLoader::TextureFormat ImageLoader::Texture::FormatFor(engine::TextureFormat format) {
    switch (format) {
        case engine::TextureFormat::A8: return TextureFormat::A8;
        case engine::TextureFormat::RGBA4444: return TextureFormat::RGBA4444;
        case engine::TextureFormat::RGB565: return TextureFormat::RGB565;
        default: return TextureFormat::RGBA;
    }
}

bool ImageLoader::Texture::PreparedFileExists() const { return engine::Files::IsFile(preparedPath); }

void ImageLoader::Texture::QueueLoaded() {
    std::shared_ptr<Flags> flags = flags_;
    uint64_t generation;
    {
        std::lock_guard lock(flags->mutex);
        generation = flags->generation;
    }
    // Queued at generation 0 and followed by an Unload, the item finds 1 and leaves the flags
    // alone, even if a newer Load has set loading again.
    threadPool().Post([flags, generation] {
        std::lock_guard lock(flags->mutex);
        if (flags->generation != generation) return;  // unloaded since: this load is void
        flags->loading = false;
        flags->loaded = true;
    });
}

void ImageLoader::Texture::Load() {
    if (loading() || loaded()) return;
    if (preparing()) {
        // The pending Prepare item sees autoload and marks the entry loaded itself, so no second
        // item is queued.
        flags_->autoload = true;
        return;
    }
    failed_ = false;
    flags_->loading = true;
    // Any path that does not start with "http" needs no download here, including one that holds
    // "://": that one is fetched later, in GetTextureFromWebp. After a download path names the
    // cache file, so a reload takes this branch too.
    if (!StartsWith(path, "http") || (prepared() && PreparedFileExists())) {
        QueueLoaded();
        return;
    }
    www = engine::WebRequest::Get(path);
    // No picture the decoders accept takes more than four bytes a pixel, plus its file's own chunks.
    www->SetMaxResponseBytes(uint64_t(engine::ImageLimits{}.maxPixels) * 4 + (uint64_t(1) << 20));
    www->Send();
}

// Logs before releasing www, as the message may be text that the request holds. With www gone,
// later IsReady calls skip the download branch and return true through failed_.
void ImageLoader::Texture::Fail(const std::string& message) {
    engine::Log::Error(message);
    www.reset();
    failed_ = true;
    flags_->loading = false;
}

bool ImageLoader::Texture::IsReady() {
    // Only an entry with a download under way enters here; local entries have no www and just wait
    // for their work item to set loaded.
    if (!loaded() && handler == 0 && www) {
        if (!www->isDone()) return false;
        if (www->isError()) {
            // Logged once; the entry is ready with no content rather than waited on for ever.
            Fail(www->error());
            return true;
        }
        engine::Files::CreateDirectories(CacheFolder());
        std::string cacheFile = preparedPath + "web";
        if (!engine::Files::WriteAtomic(cacheFile, www->data())) {
            Fail("Cannot write the image cache file " + cacheFile);
            return true;
        }
        path = cacheFile;
        www.reset();
        QueueLoaded();
        // Not ready yet: loaded is set by the work item just queued, so a later poll returns true.
        return false;
    }
    return loaded() || failed_;
}

std::shared_ptr<engine::Texture2D> ImageLoader::Texture::GetTextureFromWebp() {
    // Checked before loaded, because the first successful call clears that flag and later calls
    // must still get the texture.
    if (texture) return texture;
    if (!loaded()) return nullptr;
    // Cleared before the read, so a failure below leaves the entry neither loading nor loaded and
    // a new Load can start it again.
    flags_->loaded = false;
    std::string source = prepared() && PreparedFileExists() ? preparedPath : path;

    std::vector<uint8_t> bytes;
    if (source.find(pathForWWW) != std::string::npos) {
        auto request = engine::WebRequest::Get(source);
        if (!request->WaitForCompletion(kBlockingFetchSeconds)) {
            engine::Log::Error("LoadFileWithWebRequestForAndroid error: timed out");
            return nullptr;
        }
        if (request->isError()) {
            engine::Log::Error("LoadFileWithWebRequestForAndroid error: " + request->error());
            return nullptr;
        }
        bytes = request->data();
    } else {
        std::optional<std::vector<uint8_t>> read;
        // A missing file and a failed read both leave read empty and share one error path.
        if (engine::Files::IsFile(source)) read = engine::Files::ReadAll(source);
        if (!read) {
            engine::Log::Error("\t !File.Exists: " + source);
            return nullptr;
        }
        bytes = std::move(*read);
    }

    // Drawn filtered over a page like a book's own pictures: clear pixels take their edge's colour
    // and the edges are clamped, so no dark rim and no strip of the opposite edge shows.
    engine::ImageDecodeOptions options;
    options.bleedIntoTransparent = true;
    engine::ImageDecodeResult decoded = engine::WebpCodec::Decode(bytes, options);
    if (!decoded.ok()) {
        engine::Log::Error("GetTextureFromWebp error: " + std::string(engine::ImageErrorName(decoded.error)));
        return nullptr;
    }
    texture = std::make_shared<engine::Texture2D>(std::move(decoded.image), false);
    texture->name = key;
    texture->SetWrapMode(engine::TextureWrapMode::Clamp);
    texture->Apply(false);
    return texture;
}

// A download stays busy until IsReady is polled: while loading is set this returns without calling
// it, so waiting on IsBusy alone does not store the download.
bool ImageLoader::Texture::IsBusy() {
    if (loading() || preparing()) return true;
    if (loaded()) return !IsReady();
    return false;
}

void ImageLoader::Texture::Prepare() {
    if (loading() || loaded() || preparing() || prepared()) return;
    flags_->preparing = true;
    std::shared_ptr<Flags> flags = flags_;
    threadPool().Post([flags] {
        std::lock_guard lock(flags->mutex);
        // loaded is set before preparing is cleared. The main thread reads these flags without the
        // mutex, and in the other order Load could find neither set and start a second load.
        if (flags->autoload) {
            flags->loading = false;
            flags->loaded = true;
        }
        flags->preparing = false;
        flags->prepared = true;
        flags->autoload = false;
    });
}

void ImageLoader::Texture::Unload() {
    www.reset();
    texture.reset();
    failed_ = false;
    // The new generation and the cleared flags go under one lock, which the load item also takes.
    // An item that ran first has its result cleared here; one that runs later sees the changed
    // generation.
    std::lock_guard lock(flags_->mutex);
    flags_->generation++;
    flags_->loaded = false;
    // A load under way is void now (its work item, its download): a new Load starts afresh.
    flags_->loading = false;
}
