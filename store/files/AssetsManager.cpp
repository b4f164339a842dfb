/*
 * Fetches the store's catalogue, images and book archives, and keeps what arrives on disk under
 * the cache and data folders. Work runs as coroutines that hand their results to callbacks;
 * catalogue and image fetches share one polling loader, while archives go through a resumable
 * range transfer and then a worker thread that unpacks them. A book passes from partial archive to
 * temporary folder to final folder, and is recorded as downloaded only after the last rename. The
 * "assets" preference store ties the files to versions, and the set of busy folders keeps a second
 * download or a delete off files in use. Initialize has to run before the other operations,
 * because it sets the paths, the server address and that store.
 */
#include "store/files/AssetsManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdlib>

#include "engine/core/ThreadPool.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/io/Files.h"
#include "engine/io/PathGuard.h"
#include "engine/io/Paths.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/ZipArchive.h"
#include "engine/render/Texture2D.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/Utf8.h"
#include "foundation/media/ZipUtil.h"
#include "foundation/misc/NDebug.h"
#include "store/AccountManager.h"
#include "store/Misc.h"
#include "store/ShellPlatform.h"
#include "store/StoreSettings.h"
#include "store/UserPreferences.h"
#include "store/structure/Book.h"
#include "store/structure/Data.h"

namespace BookStore {

AssetsManager* AssetsManager::instance = nullptr;

namespace {

// Prefix of two keys per book in the "assets" store. For a book with key "12",
// "downloading-version-12" holds the version whose archive is being fetched, and
// "downloading-version-12-progress" holds the last reported fraction.
constexpr const char* kDownloadingVersion = "downloading-version-";

std::string StartsLocal(const std::string& path) {
    if (!path.empty() && path[0] == '/') return "file://" + path;
    if (path.size() > 1 && path[1] == ':') return "file://" + path;
    if (path.rfind("jar:", 0) == 0) {
        std::string out = path;
        // Joining the packaged folder with a name that has its own leading slash gives
        // "assets//x", which is not the entry name inside the archive. Erasing at offset 7 drops
        // the second slash, and since the search resumes at the same place, longer runs of slashes
        // shrink to one as well.
        for (size_t at = out.find("assets//"); at != std::string::npos; at = out.find("assets//", at)) out.erase(at + 7, 1);
        return out;
    }
    return "";
}

// A GET for the shell's servers, verified against the shell's CA bundle when it has one.
AssetsManager::Request NewRequest(const std::string& address) {
    // Ownership moves into a shared Request, so a coroutine and the callbacks waiting on it can
    // hold the same request.
    AssetsManager::Request request(engine::WebRequest::Get(address).release());
    if (!StoreSettings::CaBundle().empty()) request->SetCaBundle(StoreSettings::CaBundle());
    return request;
}

// The request ended and without an error (an unfinished one is no success).
bool Succeeded(const AssetsManager::Request& request) { return request && request->isDone() && !request->isError(); }

// The catalogue of a body, shared.
std::shared_ptr<Structure::Data> ParseShared(std::span<const uint8_t> bytes) {
    // A null parse result stays a null pointer here, so callers must test the catalogue before
    // using it.
    return std::shared_ptr<Structure::Data>(Structure::Data::Parse(bytes).release());
}

// "bytes F-L/T": F and T; nullopt when the header is not of that form.
std::optional<std::pair<int64_t, int64_t>> ParseContentRange(const std::string& header) {
    if (header.rfind("bytes ", 0) != 0) return std::nullopt;
    const size_t dash = header.find('-', 6), slash = header.find('/', 6);
    if (dash == std::string::npos || slash == std::string::npos || dash > slash) return std::nullopt;
    int64_t first = -1, total = -1;
    const char* begin = header.data();
    if (std::from_chars(begin + 6, begin + dash, first).ec != std::errc() ||
        std::from_chars(begin + slash + 1, begin + header.size(), total).ec != std::errc())
        return std::nullopt;
    return std::make_pair(first, total);
}

// What a download remembers about the archive it continues: its length and its tag.
struct RangeInfo {
    // Length in bytes of the whole archive, not of the part already on disk.
    int64_t total = 0;
    std::string etag;
};

// Reads the small text file beside the archive: the length on the first line, and everything after
// the first line break as the tag. Without a line break the tag is empty; a missing file or an
// unreadable number gives nullopt, which makes the transfer start from zero.
std::optional<RangeInfo> ReadRangeInfo(const std::string& file) {
    std::optional<std::string> text = engine::Files::ReadText(file + ".range");
    if (!text) return std::nullopt;
    const size_t line = text->find('\n');
    RangeInfo info;
    if (std::from_chars(text->data(), text->data() + (line == std::string::npos ? text->size() : line), info.total).ec != std::errc())
        return std::nullopt;
    if (line != std::string::npos) info.etag = text->substr(line + 1);
    return info;
}

bool WriteRangeInfo(const std::string& file, const RangeInfo& info) {
    // Must keep the layout ReadRangeInfo expects: a length of 5000 with tag "abc" is stored as
    // "5000", a line break, then "abc".
    return engine::Files::WriteAtomic(file + ".range", std::to_string(info.total) + "\n" + info.etag);
}

}  // namespace

AssetsManager::AssetsManager() = default;

AssetsManager::~AssetsManager() {
    // Another manager may have taken over the pointer since, so it is cleared only while it still
    // names this object.
    if (instance == this) instance = nullptr;
}

void AssetsManager::Awake() {
    instance = this;
    Initialize();
}

// Can be called again: the store is loaded once, while paths and address are taken afresh. A later
// change of the store settings reaches `url` only through another call.
void AssetsManager::Initialize() {
    if (!prefs) prefs = Prefs::Load("assets");
    streamingPath = engine::Paths::assetsPath();
    cachePath = engine::Paths::temporaryCachePath() + "/cache";
    dataPath = engine::Paths::persistentDataPath();
    engine::Files::CreateDirectories(cachePath);
    engine::Files::CreateDirectories(dataPath + "/files");
    SetDownloadsInProgress(0);
    url = StoreSettings::Url() + "/" + StoreSettings::StoreName();
}

void AssetsManager::OnDisable() {
    // LoadWWWRoutine records image versions in memory only, so they reach the disk here, on pause,
    // or with a save made by DownloadBook. If a nonzero version is lost, its image is simply
    // fetched again.
    if (prefs && prefs->dirty()) prefs->Save();
}

void AssetsManager::OnApplicationPause(bool paused) {
    if (paused && prefs && prefs->dirty()) prefs->Save();
}

// Keeps the screen's sleep setting in step with the number of running downloads. Going from 0 to 1
// remembers the current time-out, going from 1 to 2 leaves the remembered one alone, and returning
// to 0 puts it back.
void AssetsManager::SetDownloadsInProgress(int value) {
    if (value == downloadsInProgress_) return;
    if (downloadsInProgress_ == 0) systemSleepTimeout_ = engine::Screen::sleepTimeout();
    downloadsInProgress_ = value;
    engine::Screen::SetSleepTimeout(value > 0 ? -1 : systemSleepTimeout_);
}

// Counts in steps of 100 nanoseconds, so a call one second later returns a value 10,000,000
// higher. It is used as the "?t=" part of addresses, which makes repeated requests differ from
// each other.
int64_t AssetsManager::UtcTicks() {
    const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
    return since1970.count() / 100 + 621355968000000000LL;
}

// ---- the catalogue ----

void AssetsManager::LoadData(OnCatalogue onUpdate) { StartRoutine(LoadDataRoutine(std::move(onUpdate))); }
void AssetsManager::LoadLocalData(OnCatalogue onUpdate) { StartRoutine(LoadLocalDataRoutine(std::move(onUpdate))); }

// Compares a small stamp on the server with the stored one and fetches the full catalogue only
// when they differ. Being offline, a failed request or an equal stamp falls back to
// LoadLocalDataRoutine. The callback's second argument is true only for a catalogue that came from
// the server, and the catalogue itself may be null in either case.
engine::Routine AssetsManager::LoadDataRoutine(OnCatalogue onUpdate) {
    const std::string query = "?t=" + std::to_string(UtcTicks());
    if (!Misc::Misc::InternetAvailable()) {
        co_await LoadLocalDataRoutine(std::move(onUpdate));
        co_return;
    }
    Request stamp;
    // The lambda writes to a local variable by reference. That holds because this coroutine stays
    // suspended, with its locals alive, until the awaited routine has called it.
    co_await LoadRemoteRoutine(url + "/data.time" + query, [&stamp](Request r) { stamp = std::move(r); });
    if (!Succeeded(stamp)) {
        co_await LoadLocalDataRoutine(std::move(onUpdate));
        co_return;
    }
    const std::string fetched = stamp->text();
    // With no stamp file the left side is an empty optional, which equals no string, so a first
    // run goes on to fetch the catalogue.
    if (engine::Files::ReadText(StampPath()) == fetched) {
        co_await LoadLocalDataRoutine(std::move(onUpdate));
        co_return;
    }
    Request catalogue;
    co_await LoadRemoteRoutine(url + "/data.bor" + query, [&catalogue](Request r) { catalogue = std::move(r); });
    if (!Succeeded(catalogue)) {
        // The stamp stays the old one, so the next start asks for the catalogue again.
        co_await LoadLocalDataRoutine(std::move(onUpdate));
        co_return;
    }
    std::shared_ptr<Structure::Data> data = ParseShared(catalogue->data());
    // The stamp names the catalogue on disk: it is written only once that catalogue is saved.
    if (data && engine::Files::WriteAtomic(LocalCataloguePath(), catalogue->data())) engine::Files::WriteAtomic(StampPath(), fetched);
    // Runs even when saving failed: this session still gets the new catalogue, and the unchanged
    // stamp makes the next start fetch it again.
    if (onUpdate) onUpdate(data, true);
}

// Prefers the catalogue saved from the server and turns to the packaged one only when no saved
// file can be read.
engine::Routine AssetsManager::LoadLocalDataRoutine(OnCatalogue onUpdate) {
    if (std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAll(LocalCataloguePath())) {
        if (onUpdate) onUpdate(ParseShared(*bytes), false);
        co_return;
    }
    Request packaged;
    co_await LoadRemoteRoutine(streamingPath + "/data.bor", [&packaged](Request r) { packaged = std::move(r); });
    if (onUpdate) onUpdate(Succeeded(packaged) ? ParseShared(packaged->data()) : nullptr, false);
}

// ---- the loader ----

void AssetsManager::LoadRemote(const std::string& path, OnRequest onComplete) { StartRoutine(LoadRemoteRoutine(path, std::move(onComplete))); }

// Polls one request once a second and restarts it after a time-out. The callback runs whatever the
// outcome and may receive a request that failed or is still unfinished, which is why callers test
// it with Succeeded. Only network addresses wait for and occupy one of the kMaxNetworkFetches
// slots.
engine::Routine AssetsManager::LoadRemoteRoutine(std::string path, OnRequest onComplete) {
    const std::string local = StartsLocal(path);
    const bool network = local.empty();
    const std::string address = network ? path : local;
    if (network) {
        while (activeLoadingCount >= kMaxNetworkFetches) co_await engine::NextFrame{};
        ++activeLoadingCount;
    }
    auto start = [&address] {
        Request request = NewRequest(address);
        request->Send();
        return request;
    };
    int restarts = 0, ticks = 0;
    Request request = start();
    for (;;) {
        // The wait comes before the first check, so even a file that is ready at once is delivered
        // after about a second.
        co_await engine::SecondsRealtime{1};
        ++ticks;
        NDebug::Log("Tick: " + std::to_string(ticks));
        // Only success ends a network wait early. A network request that has already failed stays
        // in the loop until the time-out, which spaces the restarts out instead of repeating them
        // every second.
        if (Succeeded(request)) break;
        // A local file that could not be read will not appear by waiting for the time-out: a
        // missing packaged catalogue would otherwise hold the loading screen up for a minute.
        if (!network && request->isDone()) break;
        if (!network && restarts >= 1) break;
        if (restarts > repeatesOnFailed) break;
        if (ticks > timeout) {
            NDebug::Log("Timeout");
            request = start();
            ++restarts;
            ticks = 0;
        }
    }
    // The slot is given back before the callback, so a load started from the callback can use it.
    // Every exit from the loop has to pass here, or the slot would stay taken and later fetches
    // would wait for it.
    if (network) --activeLoadingCount;
    if (onComplete) onComplete(std::move(request));
}

// Has no time-out or retry of its own and reports only that the request ended; the callback must
// look at the result. A null request completes at once.
engine::Routine AssetsManager::MakeServerRequest(Request request, std::function<void()> onComplete) {
    while (request && !request->isDone()) co_await engine::NextFrame{};
    if (onComplete) onComplete();
}

// ---- the image cache ----

void AssetsManager::LoadWWW(const std::string& file, int32_t version, OnRequest onComplete, bool forceReload) {
    StartRoutine(LoadWWWRoutine(file, version, std::move(onComplete), forceReload));
}

// Looks for an image in the cache, then in the package, then on the server; forceReload goes
// straight to the server. `file` needs its leading slash, because `url` is joined to it without a
// separator, while the cache path is resolved with leading slashes stripped: "/img/a.png" is
// cached as "img/a.png" below the cache folder. Refusal and failure both give the callback a null
// request.
engine::Routine AssetsManager::LoadWWWRoutine(std::string file, int32_t version, OnRequest onComplete, bool forceReload) {
    // The relative path names a file below the cache folder and nothing else.
    const std::optional<std::string> cacheFile = engine::PathGuard::Resolve(cachePath, std::string_view(file).substr(std::min(file.find_first_not_of('/'), file.size())));
    if (!cacheFile) {
        NDebug::LogError("A store image path that leaves its folder was refused: " + file);
        if (onComplete) onComplete(nullptr);
        co_return;
    }
    std::string source;
    bool toCache = false;
    if (forceReload) {
        source = url + file;
        toCache = true;
    } else if (engine::Files::IsFile(*cacheFile) && prefs->Get<int32_t>(file, 0) == version) {
        source = *cacheFile;
    } else {
        const std::string packaged = streamingPath + "/" + file;
        // A packaged path of this form lies inside an archive, where a plain file test cannot see
        // it, so the only way to know whether the image exists is to try loading it.
        if (packaged.find("://") != std::string::npos) {
            Request request;
            co_await LoadRemoteRoutine(packaged, [&request](Request r) { request = std::move(r); });
            if (Succeeded(request)) {
                if (onComplete) onComplete(std::move(request));
                co_return;
            }
            source = url + file;
        } else if (!engine::Files::IsFile(packaged)) {
            source = url + file + "?t=" + std::to_string(UtcTicks());
        } else {
            source = packaged;
        }
        // Only bytes that came from the server are written to the cache; cached and packaged
        // images are used where they lie.
        toCache = source.rfind(url, 0) == 0;
    }
    Request request;
    co_await LoadRemoteRoutine(source, [&request](Request r) { request = std::move(r); });
    if (!Succeeded(request)) {
        if (onComplete) onComplete(nullptr);
        co_return;
    }
    // An empty body still reaches the callback but does not replace a cached image.
    if (toCache && !request->data().empty()) {
        const size_t slash = cacheFile->rfind('/');
        engine::Files::CreateDirectories(cacheFile->substr(0, slash));
        // The version is recorded only after the file is in place, so a failed write does not mark
        // old bytes as the new version. The key is `file` with its leading slash, exactly as the
        // cache check above reads it.
        if (engine::Files::WriteAtomic(*cacheFile, request->data())) prefs->Set(file, version);
    }
    if (onComplete) onComplete(std::move(request));
}

void AssetsManager::Load(const std::string& path, int32_t version, std::function<void(std::shared_ptr<engine::Texture2D>)> action,
                         bool forceReload) {
    LoadWWW(
        path, version,
        [action](Request request) {
            // Failures end silently: `action` runs only with a decoded texture, so a caller that
            // needs to react to a missing image gets no signal from here.
            if (!request) return;
            std::shared_ptr<engine::Texture2D> texture(engine::Texture2D::Decode(request->data()).release());
            request.reset();
            if (!texture) return;
            texture->Apply(false, true);
            if (action) action(std::move(texture));
        },
        forceReload);
}

// Calls at most one of the two callbacks. The completion lambda holds its own reference to the
// request, since it reads the reply after this method has returned.
void AssetsManager::GetCurrentTimestamp(std::function<void(double)> onTimestamp, std::function<void()> onFail) {
    Request request = NewRequest(StoreSettings::TimeServiceUrl() + "/timestamp?t=" + std::to_string(UtcTicks()));
    request->Send();
    StartRoutine(MakeServerRequest(request, [request, onTimestamp, onFail] {
        const std::string text = request->isError() ? std::string() : request->text();
        char* end = nullptr;
        const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
        // The whole body must be one number. "1700000000" is accepted, while the same digits
        // followed by a line break or other text count as a failure.
        if (text.empty() || end == text.c_str() || *end != '\0') {
            if (onFail) onFail();
        } else if (onTimestamp) {
            onTimestamp(value);
        }
    }));
}

// Each character below 256 is one unit: kept, "+" for a blank, else "%" and its two hex digits
// (so "é" gives "%E9"); a character of 256 or above goes as the %-escapes of its UTF-8 bytes.
std::string AssetsManager::EscapeURL(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (size_t index = 0; index < text.size();) {
        // Next reads one character and moves `index` past it, which is why the loop header has no
        // step of its own.
        const uint32_t c = Utf8::Next(text, index);
        if (c >= 256) {
            std::string bytes;
            Utf8::Append(bytes, c);
            out += AccountManager::EscapeURL(bytes);
        } else if (c == ' ') {
            out += '+';
        } else if ((c < 128 && std::isalnum(int(c))) || std::string_view("'()*+,-.!\"_").find(char(c)) != std::string_view::npos || c == 127) {
            out += char(c);
        } else {
            out += '%';
            // Here c is below 256, so both halves index the 16 digits: 0xE9 gives digits 14 and 9,
            // "E9", and a line break gives "0A".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// ---- book folders ----

std::string AssetsManager::GetBookPath(const Structure::Book* book) const {
    // The folder depends on the current UI language: key "12" in Russian is "12-Russian", and
    // after a language change the same book names another folder. UserPreferences::instance must
    // already be set. An empty result means no usable folder, and callers have to check for it
    // before adding a suffix.
    if (!book) return "";
    const std::string name = book->key + "-" + UserPreferences::instance->Language();
    // One folder directly below "files": a key or language with a slash or ".." names none.
    if (name.find('/') != std::string::npos || !Structure::Book::IsValidKey(book->key)) return "";
    const std::optional<std::string> path = engine::PathGuard::Resolve(dataPath + "/files", name);
    return path ? *path : "";
}

std::string AssetsManager::GetBookStreamingAssetsPath(const Structure::Book* book) const {
    if (!book) return "";
    const std::string name = book->key + "-" + UserPreferences::instance->Language();
    if (name.find('/') != std::string::npos || !Structure::Book::IsValidKey(book->key)) return "";
    const std::optional<std::string> path = engine::PathGuard::Resolve(streamingPath + "/files", name);
    return path ? *path : "";
}

// Decided by the key alone, without looking at the packaged folder.
bool AssetsManager::HasBookStreamingAssetsData(const Structure::Book* book) const { return book && book->key == "94"; }

// Needs both the recorded version and the content. With version 4 recorded and offered, a missing
// folder still gives false unless the book has packaged data.
bool AssetsManager::IsBookDownloaded(const Structure::Book* book) const {
    if (!book || book->DownloadedVersion() != book->version) return false;
    const std::string path = GetBookPath(book);
    return (!path.empty() && engine::Files::IsDirectory(path)) || HasBookStreamingAssetsData(book);
}

// The counterpart of IsBookDownloaded: content is present but its version differs, for example 3
// recorded and 4 offered. A book with no content at all is neither downloaded nor in need of an
// update.
bool AssetsManager::IsBookNeedToUpdate(const Structure::Book* book) const {
    if (!book || book->DownloadedVersion() == book->version) return false;
    const std::string path = GetBookPath(book);
    return (!path.empty() && engine::Files::IsDirectory(path)) || HasBookStreamingAssetsData(book);
}

// Counts an unfinished archive too, so it can be true while IsBookDownloaded is false.
bool AssetsManager::HasDownloadedContent(const Structure::Book* book) const {
    const std::string path = GetBookPath(book);
    return !path.empty() && (engine::Files::IsDirectory(path) || engine::Files::IsFile(path + ".zip"));
}

bool AssetsManager::IsPartiallyDownloaded(const Structure::Book* book) const {
    const std::string path = GetBookPath(book);
    // The order of the tests matters: a null book gives an empty path, which stops the expression
    // before book->key is read. A leftover archive of another version does not count, because
    // DownloadBook would delete it.
    return !path.empty() && engine::Files::IsFile(path + ".zip") && prefs->Get<int32_t>(kDownloadingVersion + book->key, 0) == book->version;
}

float AssetsManager::PartiallyDownloadedProgress(const Structure::Book* book) const {
    if (!book) return 0.0f;
    // This is the overall fraction reported by DownloadZip, where the transfer fills the first
    // 0.9; a transfer stopped halfway reads as 0.45.
    return HashtableExtensions::GetFloat(*prefs->GetData(), kDownloadingVersion + book->key + "-progress", 0.0f);
}

// Removes the folder and archive for the current language only. The recorded version is left as it
// is; for a book without packaged data, the missing folder is what makes IsBookDownloaded false.
void AssetsManager::DeleteBook(const Structure::Book* book) {
    const std::string path = GetBookPath(book);
    // GetBookPath names a folder directly below "files" or nothing; a download's files stay put.
    if (path.empty() || busyFolders_.count(path)) return;
    if (engine::Files::IsDirectory(path)) engine::Files::RemoveAll(path);
    DeleteArchive(path + ".zip");
}

// The ".range" file describes the bytes of this archive, so the two are removed together.
void AssetsManager::DeleteArchive(const std::string& archive) {
    engine::Files::Remove(archive);
    engine::Files::Remove(archive + ".range");
}

// ---- downloads ----

bool AssetsManager::WantsLowQuality() {
    // Taking the larger side makes the choice independent of orientation: 1280 by 720 is below
    // 1300 and gets the low quality archive, whichever way the device is held.
    const int larger = std::max(engine::Screen::width(), engine::Screen::height());
    return larger < 1300 || engine::DeviceInfo::Current().systemMemorySize < 1000;
}

std::string AssetsManager::ArchiveAddress(const std::string& token, bool lowQuality) const {
    // `token` is joined without separators, so it must bring its own slashes. A low quality
    // archive in Russian ends in "-Russian-lowres.zip".
    return url + token + ShellPlatform::ArchiveWord() + "-" + UserPreferences::instance->Language() + (lowQuality ? "-lowres" : "") + ".zip";
}

bool AssetsManager::Cancelled(const Flags& flags) {
    const Value* cancel = flags ? flags->Get("cancel") : nullptr;
    return cancel && cancel->AsBool();
}

// Reserves the book's folder, then hands the transfer and unpacking to DownloadZip and turns its
// results into the caller's callbacks. The callbacks keep the raw book pointer, so the book must
// outlive the download.
void AssetsManager::DownloadBook(Structure::Book* book, const std::string& token, std::function<void(Structure::Book*, float)> onProgress,
                                 std::function<void(Structure::Book*)> onSuccess, std::function<void(Structure::Book*, Error)> onFail,
                                 std::function<void(Structure::Book*)> onCancel, std::function<void()>* cancelCallback) {
    // Cleared before the early returns, so a caller whose download was not started is not left
    // with an old cancel function.
    if (cancelCallback) *cancelCallback = nullptr;
    if (!book) return;
    if (onProgress) onProgress(book, book->DownloadProgress());
    const std::string path = GetBookPath(book);
    // A second download of a book whose files are in use (downloading, or a worker unpacking).
    if (DownloadsInProgress() >= SIMULTANEOUS_DOWNLOADS_COUNT || path.empty() || busyFolders_.count(path)) {
        // The same error covers three cases: too many downloads, a book without a usable folder,
        // and a folder already in use.
        if (onFail) onFail(book, Error::QUEUE_IS_FULL);
        return;
    }
    SetDownloadsInProgress(DownloadsInProgress() + 1);
    downloadingBook = book;
    busyFolders_.insert(path);
    const std::string key = book->key;
    const std::string versionKey = kDownloadingVersion + key;
    // A partial archive is continued only for the same book version; one left from version 3 is
    // deleted before version 4 is fetched.
    if (engine::Files::IsFile(path + ".zip") && prefs->Get<int32_t>(versionKey, 0) != book->version) DeleteArchive(path + ".zip");
    // Recorded and saved before the first byte arrives, so after a restart IsPartiallyDownloaded
    // can tell which version the leftover archive belongs to.
    prefs->Set(versionKey, book->version);
    prefs->Save();

    auto flags = std::make_shared<Hashtable>();
    // The cancel function only sets an entry in a shared table. The transfer and unpack routines
    // poll it, so cancelling takes effect at their next check and not inside this call.
    if (cancelCallback) *cancelCallback = [flags] { flags->Set("cancel", true); };
    const bool lowQuality = WantsLowQuality();
    if (book->IsLowQuality() != lowQuality) book->SetIsLowQuality(lowQuality);

    // Undoes the reservation on success, failure and cancel alike. It runs before the caller's
    // callback, so that callback can start another download of the same book.
    auto finish = [this, path] {
        busyFolders_.erase(path);
        SetDownloadsInProgress(DownloadsInProgress() - 1);
        downloadingBook = nullptr;
    };
    DownloadZip(
        ArchiveAddress(token, lowQuality), path,
        [this, book, versionKey, onProgress](float f) {
            // Kept in memory without a save, because progress arrives many times during a
            // download.
            prefs->Set(versionKey + "-progress", f);
            if (onProgress) onProgress(book, f);
        },
        [this, book, versionKey, finish, onSuccess] {
            // This key marks an unfinished download, so it goes on success. After a failure or a
            // cancel it stays, which lets a later attempt continue the archive.
            prefs->DeleteKey(versionKey);
            // The book counts as this version only now that its folder holds it.
            book->SetDownloadedVersion(book->version);
            prefs->Save();
            finish();
            if (onSuccess) onSuccess(book);
        },
        [book, finish, onFail] {
            // Every failure arrives here as INVALID_CONNECTION, including an archive that could
            // not be unpacked or moved into place.
            finish();
            if (onFail) onFail(book, Error::INVALID_CONNECTION);
        },
        [book, finish, onCancel] {
            finish();
            if (onCancel) onCancel(book);
        },
        flags);
}

// Chains transfer, unpacking and the final swap, and joins their progress into one scale: half of
// the transfer reports 0.45 and half of the unpacking 0.95. Each stage starts only from the
// success callback of the one before.
void AssetsManager::DownloadZip(const std::string& address, const std::string& path, std::function<void(float)> onProgress,
                                std::function<void()> onComplete, std::function<void()> onFail, std::function<void()> onCancel,
                                Flags flags) {
    NDebug::Log("Download", address);
    // The old book stays readable until its replacement is unpacked.
    engine::Files::RemoveAll(path + "-tmp");
    const std::string archive = path + ".zip";
    Download(
        address, archive, [onProgress](float f) { if (onProgress) onProgress(0.9f * f); },
        [this, archive, path, onProgress, onComplete, onFail, onCancel, flags] {
            Unzip(
                archive, path + "-tmp", [onProgress](float f) { if (onProgress) onProgress(0.9f + 0.1f * f); },
                [path, onComplete, onFail] {
                    if (!SwapIntoPlace(path + "-tmp", path)) {
                        NDebug::LogError("The unpacked book could not be moved into " + path);
                        if (onFail) onFail();
                        return;
                    }
                    if (onComplete) onComplete();
                },
                onFail, onCancel, flags);
        },
        onFail, onCancel, flags, 3);
}

// Moves the current folder aside, moves the new one in, and deletes the old one last. If the
// second rename fails, the old folder is moved back and the book remains usable. A target folder
// with content has to be moved first, since a directory cannot be renamed over it.
bool AssetsManager::SwapIntoPlace(const std::string& unpacked, const std::string& path) {
    const std::string old = path + "-old";
    engine::Files::RemoveAll(old);
    const bool hadOld = engine::Files::IsDirectory(path);
    if (hadOld && !engine::Files::Rename(path, old)) return false;
    if (!engine::Files::Rename(unpacked, path)) {
        if (hadOld) engine::Files::Rename(old, path);
        return false;
    }
    engine::Files::RemoveAll(old);
    return true;
}

void AssetsManager::Download(const std::string& address, const std::string& file, std::function<void(float)> onProgress,
                             std::function<void()> onComplete, std::function<void()> onFail, std::function<void()> onCancel, Flags flags,
                             int tries) {
    StartRoutine(DownloadRoutine(address, file, std::move(onProgress), std::move(onComplete), std::move(onFail), std::move(onCancel),
                                 std::move(flags), tries));
}

engine::Routine AssetsManager::DownloadRoutine(std::string address, std::string file, std::function<void(float)> onProgress,
                                               std::function<void()> onComplete, std::function<void()> onFail,
                                               std::function<void()> onCancel, Flags flags, int tries) {
    // Each pass continues from the bytes the last one left on disk. The count is tested after the
    // attempt, so a starting value of 3 allows four attempts, with 3, 2, 1 and 0 remaining. A
    // cancel ends the loop without a retry.
    for (;; --tries) {
        auto outcome = std::make_shared<Attempt>(Attempt::Failed);
        co_await TransferRoutine(address, file, onProgress, flags, outcome);
        if (*outcome == Attempt::Complete) {
            if (onComplete) onComplete();
            co_return;
        }
        if (*outcome == Attempt::Cancelled) {
            if (onCancel) onCancel();
            co_return;
        }
        if (tries <= 0) {
            if (onFail) onFail();
            co_return;
        }
    }
}

// One attempt: the probe says how long the archive is (and its tag); then 1 MiB ranges from the
// end of the file on disk, each checked to be exactly the slice asked for before it is appended.
engine::Routine AssetsManager::TransferRoutine(std::string address, std::string file, std::function<void(float)> onProgress, Flags flags,
                                               std::shared_ptr<Attempt> outcome) {
    *outcome = Attempt::Failed;
    auto newRequest = [](const std::string& target) {
        Request request = NewRequest(target);
        // Replies are expected to hold at most one slice, and the cap leaves 4096 bytes above
        // that.
        request->SetMaxResponseBytes(kChunkBytes + 4096);
        return request;
    };
    // A request that shows no progress for `timeout` seconds of frame time has stalled.
    auto waitFor = [this](Request request, Flags cancelFlags, std::function<void()> eachFrame, std::shared_ptr<bool> cancelled) -> engine::Routine {
        // The stall clock restarts whenever the byte count changes, so a slow transfer may take
        // any length of time as long as it moves. `this` is captured in the lambda object and not
        // in the coroutine frame, so `waitFor` must stay alive until the awaited routine ends.
        double lastChange = engine::Time::timeAsDouble();
        uint64_t lastBytes = 0;
        while (!request->isDone()) {
            if (Cancelled(cancelFlags)) {
                *cancelled = true;
                request->Abort();
                co_return;
            }
            if (request->downloadedBytes() != lastBytes) {
                lastBytes = request->downloadedBytes();
                lastChange = engine::Time::timeAsDouble();
            } else if (engine::Time::timeAsDouble() - lastChange > timeout) {
                // Leaves `cancelled` false, so a stall counts as a failed attempt that may be
                // retried, unlike a cancel by the user.
                request->Abort();
                co_return;
            }
            if (eachFrame) eachFrame();
            co_await engine::NextFrame{};
        }
    };
    auto cancelled = std::make_shared<bool>(false);

    Request probe = newRequest(address);
    probe->SetRange(0, 2048);
    probe->Send();
    co_await waitFor(probe, flags, nullptr, cancelled);
    if (*cancelled) {
        *outcome = Attempt::Cancelled;
        co_return;
    }
    const std::optional<std::string> probeRange = probe->GetResponseHeader("CONTENT-RANGE");
    const auto parsed = probeRange ? ParseContentRange(*probeRange) : std::nullopt;
    // Only a partial reply starting at byte 0 with a known total is accepted, such as "bytes
    // 0-2048/5000000". A plain 200 reply means the server ignored the range, and later slices
    // could not be requested from it.
    if (!Succeeded(probe) || probe->responseCode() != 206 || !parsed || parsed->first != 0 || parsed->second <= 0 ||
        parsed->second > std::numeric_limits<int32_t>::max()) {
        NDebug::Log(address);
        NDebug::LogError(probe->isError() ? probe->error() : "the server did not answer the probe with a byte range of the archive");
        co_return;
    }
    RangeInfo info{parsed->second, probe->GetResponseHeader("ETag").value_or("")};
    probe.reset();

    // Bytes of another archive (a changed length or tag) are never continued.
    const std::optional<RangeInfo> known = ReadRangeInfo(file);
    int64_t position = int64_t(engine::Files::Size(file).value_or(0));
    if (!known || known->total != info.total || known->etag != info.etag || position > info.total) {
        if (position > 0) NDebug::Log("The archive changed on the server; starting again: " + file);
        engine::Files::Remove(file);
        position = 0;
    }
    // Written before any archive byte, so bytes on disk have a description the next attempt can
    // compare.
    if (!WriteRangeInfo(file, info)) co_return;
    // Append mode makes each write land at the end of the file, which is where `position` stands.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        NDebug::LogError("Cannot write the archive " + file);
        co_return;
    }
    struct Closer {
        int fd;
        // Closes the file on every way out of the coroutine, including the early returns in the
        // loop below.
        ~Closer() { ::close(fd); }
    } closer{fd};

    // An archive that is already complete skips the loop and goes straight on to unpacking.
    while (position < info.total) {
        const int64_t last = position + int64_t(kChunkBytes) - 1;
        // With slices of 1,048,576 bytes, an archive of 2,500,000 bytes needs two full slices and
        // one of 402,848. The range header may then ask past the end, which HTTP allows, so the
        // reply is checked against `expected` and not against `last`.
        const int64_t expected = std::min<int64_t>(int64_t(kChunkBytes), info.total - position);
        Request chunk = newRequest(address + "?index=" + std::to_string(position));
        chunk->SetRequestHeader("Range", "bytes=" + std::to_string(position) + "-" + std::to_string(last));
        // If the archive changed since the probe, If-Range makes the server send the whole new
        // file with status 200. The check for 206 rejects that, and the next attempt's probe sees
        // the new tag and starts over.
        if (!info.etag.empty()) chunk->SetRequestHeader("If-Range", info.etag);
        chunk->Send();
        const int64_t start = position;
        co_await waitFor(chunk, flags,
                         [&] {
                             // Progress within a slice is scaled to the whole archive: a quarter
                             // of the second slice of a two-slice archive gives (0.25 + 1) / 2 =
                             // 0.625.
                             const float p = chunk->downloadProgress();
                             if (!chunk->isError() && p != 0.5f && onProgress)
                                 onProgress(float((double(p) * double(expected) + double(start)) / double(info.total)));
                         },
                         cancelled);
        if (*cancelled) {
            *outcome = Attempt::Cancelled;
            co_return;
        }
        const std::optional<std::string> range = chunk->GetResponseHeader("CONTENT-RANGE");
        const auto slice = range ? ParseContentRange(*range) : std::nullopt;
        // Nothing is written until status, start, total and size all match, so the file on disk
        // remains an exact beginning of the archive.
        if (!Succeeded(chunk) || chunk->responseCode() != 206 || !slice || slice->first != position || slice->second != info.total ||
            int64_t(chunk->data().size()) != expected) {
            NDebug::LogError(chunk->isError() ? chunk->error()
                                              : "the server did not send bytes " + std::to_string(position) + "-" + std::to_string(last) +
                                                    " of " + address);
            co_return;
        }
        const std::vector<uint8_t>& body = chunk->data();
        for (size_t written = 0; written < body.size();) {
            // One call may take only part of the buffer, hence the loop. If a later call fails,
            // the bytes already appended are still correct, and the next attempt takes its
            // position from the file size.
            const ssize_t n = ::write(fd, body.data() + written, body.size() - written);
            if (n <= 0) {
                NDebug::LogError("Cannot write the archive " + file);
                co_return;
            }
            written += size_t(n);
        }
        position += expected;
        if (onProgress) onProgress(float(double(position) / double(info.total)));
    }
    *outcome = Attempt::Complete;
}

void AssetsManager::Unzip(const std::string& archive, const std::string& folder, std::function<void(float)> onProgress,
                          std::function<void()> onComplete, std::function<void()> onFail, std::function<void()> onCancel, Flags flags) {
    StartRoutine(UnzipRoutine(archive, folder, std::move(onProgress), std::move(onComplete), std::move(onFail), std::move(onCancel),
                              std::move(flags)));
}

// Unpacks on a pool thread while this coroutine polls once per frame, so the progress, success,
// failure and cancel callbacks run from the coroutine and not from the worker.
engine::Routine AssetsManager::UnzipRoutine(std::string archive, std::string folder, std::function<void(float)> onProgress,
                                            std::function<void()> onComplete, std::function<void()> onFail, std::function<void()> onCancel,
                                            Flags flags) {
    struct State {
        std::atomic<float> progress{0.0f};
        std::atomic<bool> failed{false};
        std::atomic<bool> done{false};
        std::atomic<bool> cancel{false};
    };
    // Shared with the worker, which may still be running after a cancel has ended this coroutine;
    // its pointer to the cancel flag has to remain valid until it finishes.
    auto state = std::make_shared<State>();
    engine::Files::RemoveAll(folder);
    ZipUtil::Prepare();
    // Copied so that the worker does not need to read the manager from another thread.
    const uint64_t cap = maxUnpackedBytes;
    engine::ThreadPool::Shared().Post([state, archive, folder, cap] {
        engine::ZipArchive::ExtractOptions options;
        options.maxTotalBytes = cap;
        options.cancel = &state->cancel;
        options.onProgress = [state](uint64_t done, uint64_t total) {
            // An archive with a total of 0 bytes would divide by zero, so its progress stays
            // unchanged until the end.
            if (total > 0) state->progress.store(float(double(done) / double(total)), std::memory_order_relaxed);
        };
        const engine::ZipArchive::Result result = engine::ZipArchive::Extract(archive, folder, options);
        // The archive goes either way: a bad archive is not kept to be unpacked again.
        const bool removed = engine::Files::Remove(archive) && engine::Files::Remove(archive + ".range");
        state->progress.store(1.0f, std::memory_order_relaxed);
        if (!result.ok || !removed) {
            NDebug::LogError("Cannot unpack " + archive + ": " + (result.ok ? "the archive could not be deleted" : result.error));
            state->failed.store(true, std::memory_order_relaxed);
            // Leaves no half-unpacked folder behind. Since the archive is deleted as well, a later
            // download starts from the first byte.
            engine::Files::RemoveAll(folder);
        }
        // Must be the worker's last store. The release pairs with the acquire in the polling loop,
        // so once `done` is seen, `failed` and the other results are visible too, although they
        // were stored relaxed.
        state->done.store(true, std::memory_order_release);
    });
    while (!state->done.load(std::memory_order_acquire)) {
        co_await engine::EndOfFrame{};
        if (Cancelled(flags)) {
            // Only asks the worker to stop; the coroutine reports the cancel at once without
            // waiting for it.
            state->cancel.store(true);
            if (onCancel) onCancel();
            co_return;
        }
        // Once the progress map exists it replaces the worker's own counter, and a folder without
        // an entry reports 0. The iterator is a mere placeholder when there is no map and is not
        // read then.
        const auto mapped = unzipProgressMap ? unzipProgressMap->find(folder) : decltype(unzipProgressMap->end()){};
        if (onProgress) onProgress(unzipProgressMap ? (mapped != unzipProgressMap->end() ? mapped->second : 0.0f) : state->progress.load());
    }
    if (state->failed.load()) {
        if (onFail) onFail();
        co_return;
    }
    // A quick unpack may end before the first poll: the caller still sees it reach the end.
    if (onProgress) onProgress(1.0f);
    if (onComplete) onComplete();
}

// Takes messages of the form "folder|percent": "/files/12-Russian-tmp|45" stores 0.45 under that
// folder, the key UnzipRoutine looks up.
void AssetsManager::UnzipProgressCallback(const std::string* message) {
    if (!message) return;
    if (!unzipProgressMap) unzipProgressMap = std::make_shared<std::map<std::string, float>>();
    // Searching from the end lets the folder name itself contain a bar.
    const size_t bar = message->rfind('|');
    if (bar == std::string::npos || bar == 0) return;
    int32_t percent = 0;
    const char* begin = message->data() + bar + 1;
    const char* end = message->data() + message->size();
    const auto [ptr, ec] = std::from_chars(begin, end, percent);
    // The text after the bar must be a whole number and nothing else. "45%" or an empty rest is
    // ignored, and the folder keeps its previous value.
    if (ec != std::errc() || ptr != end || begin == end) return;
    (*unzipProgressMap)[message->substr(0, bar)] = float(percent) / 100.0f;
}

}  // namespace BookStore
