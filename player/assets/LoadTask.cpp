/*
 * Carries one load request from its list of keys to delivered content. Start sorts the keys into
 * those served at once, those to fetch, those another task is already loading, and bundle members;
 * Poll then moves the fetches and decodes on, and MemberPhase fills the members once their
 * archives are in. A resource's loadingTask is the claim shared between tasks: while it is set,
 * other tasks wait instead of fetching the same file. Deliveries run subscriber code that may
 * cancel this task, so cancelled is checked after each one before the lists are touched again.
 */
#include "player/assets/LoadTask.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture2D.h"
#include "foundation/sound/OpusAudioClip.h"
#include "player/assets/AssetBundle.h"
#include "player/assets/AssetContent.h"
#include "player/assets/FetchLimits.h"

namespace ViziVuzuza {

AssetsManager::LoadTask::LoadTask(AssetsManager& manager, int id, std::vector<std::string> keys, Completion complete,
                                  Filter filter)
    : onComplete(std::move(complete)),
      manager_(manager),
      id_(id),
      startFrame_(engine::Time::frameCount()),
      keys_(std::move(keys)),
      filter_(std::move(filter)) {}

// Needs r.path to be set. The byte mark returns to 0 because a new request counts from 0; the
// elapsed time is left to the caller.
void AssetsManager::LoadTask::StartFetch(Resource& r) {
    r.www = engine::WebRequest::Get(r.path);
    r.www->SetMaxResponseBytes(FetchLimits::MaxBytesFor(r.type));
    r.www->Send();
    r.previousBytes = 0;
}

// Only logs; closing the entry is up to the caller. triesCount leaves out the first attempt, so
// "after 4 retries" means five requests.
void AssetsManager::LoadTask::LogGivenUp(const Resource& r, const std::string& reason) const {
    const std::string retries = r.triesCount > 0 ? " after " + std::to_string(r.triesCount) + " retries" : "";
    engine::Log::Error("Gave up downloading " + r.path + retries + " (" + reason + "): \"" + PackageLocation::Printable(r.key) + "\" of the book at " + manager_.path +
                       " stays empty until the book is opened again; check the server and the connection");
}

void AssetsManager::LoadTask::Start() {
    for (const std::string& key : keys_) {
        auto found = manager_.resources.find(key);
        if (found == manager_.resources.end()) continue;
        std::shared_ptr<Resource> r = found->second;
        if (filter_ && !filter_(key, r->tag)) continue;
        // A key named twice finds this task's own claim and is passed over, so it is fetched and
        // counted once. Another task's claim puts it on the waiting list.
        if (r->loadingTask != 0) {
            if (r->loadingTask != id_) waiting_.push_back(r);
            continue;
        }
        // The content is already here: this load only adds its count and delivers.
        if (r->referenceCount > 0) {
            r->referenceCount++;
            manager_.Deliver(r);
            if (cancelled) return;
            continue;
        }
        std::shared_ptr<Resource> target = r;
        // A member has no file of its own to fetch. Its archive becomes the target, and the member
        // is read from it in MemberPhase.
        if (r->bundle) {
            members_.push_back(r);
            target = r->bundle->resource;
            if (!target) continue;
        }
        // Several members often share one archive: the first claims it and the rest stop here, so
        // ten members cost one download.
        if (target->loadingTask != 0 || target->loading || target->loaded) continue;

        const bool remote = !manager_.location_.isLocal();
        std::optional<std::string> file = manager_.location_.FilePath(target->filename);
        if (!file) {
            // The name passed the record checks but leads outside the package on disk.
            engine::Log::Error("Asset file refused: " + PackageLocation::Printable(target->filename) +
                               " leads outside the book folder " + manager_.path + "; rebuild the package");
            // Marked loaded though empty, so that while the mark stands later loads stop at the
            // check above and do not log the error again.
            target->loaded = true;
            continue;
        }
        if (target->type == Type::ExternalImage) {
            target->path = *file;
            if (!manager_.imageLoader) continue;
            target->textureLoader =
                manager_.imageLoader->Get(target->key, *file, GetTextureFormatByFileName(target->key));
            target->textureLoader->Load();
            // The image loader runs its own request, but Poll keeps the stall window for it in
            // these two fields.
            target->timeout = 0.0f;
            target->previousBytes = 0;
            target->loadingTask = id_;
            loading_.push_back({target, true, false, nullptr});
            continue;
        }
        // A local sound is opened in place, so it needs no entry in the loading list. Its count of
        // 1 sends later loads down the short path above.
        if (target->type == Type::ExternalAudio && !remote) {
            target->path = *file;
            target->opusLoader = std::make_unique<OpusAudioClip>(*file);
            target->asset = target->opusLoader->audioClip();
            target->referenceCount++;
            manager_.Deliver(target);
            if (cancelled) return;
            continue;
        }
        // Every other kind is fetched; so are Opus files of a remote package, which the streaming
        // clip cannot open by address.
        target->path = *manager_.location_.Url(target->filename);
        // With seven files and no pictures in the list, five start now. The other two are queued
        // without a request, and Poll starts them as slots come free.
        if (loading_.size() < static_cast<size_t>(kMaxRunningFetches)) StartFetch(*target);
        target->loaded = false;
        target->loading = true;
        target->triesCount = 0;
        target->timeout = 0.0f;
        target->previousProgress = -1.0f;
        target->loadingTask = id_;
        loading_.push_back({target, false, false, nullptr});
    }
    // Nothing to wait for, as when all keys were already loaded: the task finishes within this
    // call.
    if (loading_.empty() && !WaitingForOthers()) MemberPhase();
}

// Restarts at triesCount 0 to 3 and refuses at 4. On refusal the request is already gone, so the
// caller must close the entry, or Poll would take it for a queued one and fetch again.
bool AssetsManager::LoadTask::Retry(Resource& r) {
    r.www.reset();
    if (r.triesCount >= kMaxRetries) return false;
    engine::Log::Warning("Retry downloading: " + r.path);
    StartFetch(r);
    r.triesCount++;
    return true;
}

// Clearing the claim lets waiting tasks go on. The entry itself stays in the list, because Poll
// may be walking it.
void AssetsManager::LoadTask::Done(Entry& entry) {
    entry.done = true;
    entry.resource->loadingTask = 0;
}

void AssetsManager::LoadTask::StoreFetched(Resource& r) {
    // The request goes right after: its body is taken rather than copied (book files run to
    // tens of megabytes).
    std::vector<uint8_t> bytes = std::move(const_cast<std::vector<uint8_t>&>(r.www->data()));
    r.www.reset();
    // An archive gets no count here; MemberPhase adds one for each member it fills.
    if (r.type == Type::Bundle) {
        r.assetBundle = AssetBundle::FromBytes(std::move(bytes), r.filename);
        if (r.assetBundle && r.assetBundle->MemberCount() == 0 && !std::exchange(r.problemReported, true))
            engine::Log::Error("The bundle " + r.path + " holds nothing under " + AssetBundle::kMemberPrefix +
                               ": every asset of the group \"" + PackageLocation::Printable(r.key) +
                               "\" stays empty; rebuild the package with bookpack");
        return;
    }
    AssetContent content = AssetContent::Decode(r.type, std::move(bytes), r.filename);
    r.asset = std::move(content.asset);
    r.data = std::move(content.data);
    r.objectData = std::move(content.objectData);
    // Content that decodes to nothing is not counted, so the resource is delivered empty.
    if (r.HasContent()) r.referenceCount++;
}

void AssetsManager::LoadTask::FinishDecoded(Entry& entry) {
    Resource& r = *entry.resource;
    AssetContent content = AssetContent::FromPicture(entry.decoding->Take(), r.filename);
    entry.decoding.reset();
    r.asset = std::move(content.asset);
    r.data.reset();
    r.objectData = Value();
    if (r.HasContent()) r.referenceCount++;
    r.loaded = true;
    r.loading = false;
    Done(entry);
    manager_.Deliver(entry.resource);
}

// Covers loose files claimed by other tasks and the archives of this task's members, whoever
// fetches them.
bool AssetsManager::LoadTask::WaitingForOthers() {
    for (const auto& r : waiting_)
        if (r->loadingTask != 0) return true;
    for (const auto& m : members_)
        if (m->bundle && m->bundle->resource && m->bundle->resource->loadingTask != 0) return true;
    return false;
}

void AssetsManager::LoadTask::Poll() {
    int running = 0;
    bool pending = false;
    const float frameTime = engine::Time::unscaledDeltaTime();
    for (Entry& entry : loading_) {
        if (entry.done) continue;
        Resource& r = *entry.resource;
        // Must come before the request checks: a picture being decoded has no request any more and
        // would otherwise be fetched again.
        if (entry.decoding) {
            if (!entry.decoding->done()) {
                pending = true;
                continue;
            }
            FinishDecoded(entry);
            if (cancelled) return;
            continue;
        }
        if (entry.viaImageLoader) {
            if (r.textureLoader && !r.textureLoader->IsReady()) {
                // A picture the image loader downloads keeps to the same stall rule as any fetch:
                // a server that stops sending would otherwise hold the page for ever.
                engine::WebRequest* www = r.textureLoader->www.get();
                // Only a running request is judged; without one the entry simply waits for the
                // loader.
                if (www && !www->isDone() &&
                    FetchLimits::Stalled(r.timeout, r.previousBytes, frameTime, www->downloadedBytes())) {
                    LogGivenUp(r, FetchLimits::StallText(r.path));
                    www->Abort();
                }
                pending = true;
                continue;
            }
            if (r.textureLoader) r.asset = r.textureLoader->GetTextureFromWebp();
            r.referenceCount++;
            r.loaded = true;
            r.loading = false;
            Done(entry);
            manager_.Deliver(entry.resource);
            if (cancelled) return;
            continue;
        }
        // running counts the active requests met so far in this pass. When the first of six ends,
        // the sixth sees four and starts.
        if (!r.www && running < kMaxRunningFetches) StartFetch(r);
        if (!r.www) {
            pending = true;
            continue;
        }
        if (!r.www->isDone()) {
            running++;
            pending = true;
            // Too few bytes in a window counts as a stall, so a drip of a byte now and then is cut
            // off like silence.
            const float windowBefore = r.timeout;
            if (!FetchLimits::Stalled(r.timeout, r.previousBytes, frameTime, r.www->downloadedBytes())) {
                // A smaller timeout than before means a window has just closed with enough bytes,
                // for instance 9.99 s plus 0.02 s going back to 0.
                if (r.timeout < windowBefore) r.previousProgress = r.www->downloadProgress();
            } else if (Retry(r)) {
                // Without this the time would still be past ten seconds, and the new request would
                // count as stalled on the next frame.
                r.timeout = 0.0f;
                r.previousProgress = 0.0f;
            } else {
                // Stalled through every try: empty until a release makes it idle again.
                LogGivenUp(r, FetchLimits::StallText(r.path));
                r.loaded = true;
                r.loading = false;
                Done(entry);
            }
            continue;
        }
        if (r.www->isError()) {
            // Taken first, because Retry destroys the request that holds the reason.
            const std::string reason = FetchLimits::Describe(*r.www, r.path);
            // A body past its cap is not asked for again: it would only be as large the next time.
            const bool tooLarge = r.www->failure() == engine::WebRequest::Failure::TooLarge;
            if (!tooLarge && Retry(r)) {
                running++;
                pending = true;
            } else {
                // Given up: idle again, so a later load tries afresh, but this one stops asking.
                r.www.reset();
                LogGivenUp(r, reason);
                r.loaded = false;
                r.loading = false;
                Done(entry);
            }
            continue;
        }
        if (r.type == Type::Image) {
            // The request goes right after: its body is taken rather than copied.
            entry.decoding = PictureDecode::Start(std::move(const_cast<std::vector<uint8_t>&>(r.www->data())));
            r.www.reset();
            pending = true;
            continue;
        }
        r.loaded = true;
        r.loading = false;
        StoreFetched(r);
        Done(entry);
        // The claim is cleared before delivery, so a subscriber that loads the same key again
        // finds it counted rather than waiting on this task.
        manager_.Deliver(entry.resource);
        if (cancelled) return;
    }
    for (const auto& r : waiting_) {
        if (!r || r->loadingTask != 0) continue;
        // A count of 0 means the other task got no content; the resource is then dropped from the
        // list without another fetch.
        if (r->referenceCount > 0) {
            r->referenceCount++;
            manager_.Deliver(r);
            if (cancelled) return;
        }
    }
    // Each waiting resource is counted once: the ones just handled leave the list.
    std::erase_if(waiting_, [](const std::shared_ptr<Resource>& r) { return !r || r->loadingTask == 0; });
    if (pending || WaitingForOthers()) return;
    MemberPhase();
}

// Clears the claims of unfinished entries so that other tasks do not wait for them forever. Counts
// already added stay, and onComplete is not called.
void AssetsManager::LoadTask::Abandon() {
    for (Entry& entry : loading_) {
        if (entry.done) continue;
        Resource& r = *entry.resource;
        r.www.reset();
        entry.decoding.reset();
        r.loading = false;
        Done(entry);
    }
    members_.clear();
    loading_.clear();
    waiting_.clear();
    finished_ = true;
}

void AssetsManager::LoadTask::MemberPhase() {
    for (const std::shared_ptr<Resource>& m : members_) {
        m->loaded = true;
        m->loading = false;
        const std::shared_ptr<Resource>& bundle = m->bundle->resource;
        // The archive's download failed: its members stay empty and are not delivered.
        if (!bundle || !bundle->loaded) continue;
        if (bundle->assetBundle) {
            std::optional<AssetContent> content = bundle->assetBundle->LoadAsset(
                AssetBundle::kMemberPrefix + m->filename, m->type,
                m->type == Type::ExternalImage ? std::optional(GetTextureFormatByFileName(m->key)) : std::nullopt);
            // Only a member absent from the archive is reported here, not one that is present but
            // gave no content.
            if (!content && !m->problemReported && !bundle->assetBundle->Contains(AssetBundle::kMemberPrefix + m->filename)) {
                m->problemReported = true;
                engine::Log::Error("The bundle " + bundle->path + " has no member " + AssetBundle::kMemberPrefix +
                                   PackageLocation::Printable(m->filename) + ": the asset \"" +
                                   PackageLocation::Printable(m->key) + "\" stays empty; rebuild the package with bookpack");
            }
            if (content && !content->empty()) {
                m->asset = content->asset;
                m->data = content->data;
                m->objectData = content->objectData;
                // Each filled member also holds a count on its archive: filling three adds 3.
                bundle->referenceCount++;
                m->referenceCount++;
            }
        }
        manager_.Deliver(m);
        if (cancelled) return;
    }
    members_.clear();
    loading_.clear();
    finished_ = true;
}

}  // namespace ViziVuzuza
