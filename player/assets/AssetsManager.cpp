/*
 * Resolves the keys of a book to resources, counts who holds them, and calls subscribers when
 * their content changes. Initialize has to read the book record first, since it fills the file and
 * bundle tables that GetResource searches. Loads run as tasks that Update advances, and a final
 * release asked for while anything loads waits in deferredResourcesToUnload. Subscriptions are
 * counted per scope, and those counts supply the keys that LoadScope and SwitchScene load.
 * UnloadAll ends the book and raises book_, which makes older handles inert.
 */
#include "player/assets/AssetsManager.h"

#include <algorithm>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/audio/AudioClip.h"
#include "engine/core/Entity.h"
#include "engine/core/Level.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "foundation/data/ArrayList.h"
#include "foundation/sound/OpusAudioClip.h"
#include "player/assets/AddonLevels.h"
#include "player/assets/AssetBundle.h"
#include "player/assets/LoadTask.h"
#include "player/assets/RecordTask.h"

namespace ViziVuzuza {

namespace {

bool EndsWith(const std::string& text, std::string_view suffix) {
    // The size test must come first: with a 4-character text and a 6-character suffix the unsigned
    // subtraction would wrap around instead of going negative.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<AssetsManager::AssetType> NineRowTable() {
    using T = AssetsManager::Type;
    // Row order is the search order in GetResource, where the first extension that exists wins.
    // Here a key with both a .wav and an .ogg file resolves to the .wav.
    return {{".mp3", T::Audio},         {".wav", T::Audio},          {".ogg", T::Audio},
            {".png", T::Image},         {".jpg", T::Image},          {".webp", T::ExternalImage},
            {".opus", T::ExternalAudio}, {".bor", T::Binary},         {".borlzf", T::LZFCompressedData}};
}

std::vector<AssetsManager::AssetType> WindowsTable() {
    using T = AssetsManager::Type;
    // Unlike the nine-row table this one has no .mp3 row and tries .ogg before .wav, so the same
    // key can resolve to a different file on Windows.
    return {{".ogg", T::Audio},          {".wav", T::Audio},  {".png", T::Image},
            {".jpg", T::Image},          {".webp", T::ExternalImage}, {".opus", T::ExternalAudio},
            {".bor", T::Binary},         {".borlzf", T::LZFCompressedData}};
}

}  // namespace

// --- ScopeKeys ---

int32_t AssetsManager::ScopeKeys::Count(const std::string& key) const {
    auto found = counts_.find(key);
    return found == counts_.end() ? 0 : found->second;
}

void AssetsManager::ScopeKeys::Add(const std::string& key) {
    // Most subscriptions name a key the scope holds already: no copy of it is made for those.
    auto found = counts_.find(key);
    // A new key enters both containers and a known one enters neither, so order_ holds each
    // counted key once, in the order of first subscription.
    if (found == counts_.end()) {
        found = counts_.emplace(key, 0).first;
        order_.push_back(key);
    }
    found->second++;
}

void AssetsManager::ScopeKeys::Drop(const std::string& key) {
    auto found = counts_.find(key);
    if (found == counts_.end()) return;
    // The key stays listed while another subscription of the scope names it: two Add calls need
    // two Drop calls before it leaves counts_ and order_.
    if (--found->second > 0) return;
    counts_.erase(found);
    order_.erase(std::find(order_.begin(), order_.end(), key));
}

// --- Resource ---

AssetsManager::Resource::Resource() = default;
AssetsManager::Resource::~Resource() {
    // Covers a resource that is dropped without passing through ReleaseContent, which otherwise
    // unloads the loader and resets it.
    if (opusLoader) opusLoader->Unload();
}

// --- Manager ---

AssetsManager::AssetsManager() {
    platformAssetTypes[Platform::Android] = NineRowTable();
    platformAssetTypes[Platform::IPhonePlayer] = NineRowTable();
    platformAssetTypes[Platform::OSXEditor] = NineRowTable();
    platformAssetTypes[Platform::WindowsPlayer] = WindowsTable();
    assetTypes = platformAssetTypes[runningPlatform];
}

AssetsManager::~AssetsManager() = default;

void AssetsManager::Awake() { imageLoader = entity()->GetOrAddBehaviour<ImageLoader>(); }

void AssetsManager::OnDestroy() { UnloadAll(); }

bool AssetsManager::Loading() const { return recordTask_ != nullptr || !tasks_.empty(); }

// Starts reading the record and returns; the outcome arrives later through FinishRecord, called
// from Update. Exactly one of onComplete and onFail is then chosen, unless StopTasks drops both
// first.
void AssetsManager::Initialize(const std::string& packagePath, std::function<void(const TablePtr&)> onComplete,
                               RecordFailure onFail) {
    path = packagePath;
    location_ = PackageLocation(packagePath);
    auto table = platformAssetTypes.find(runningPlatform);
    if (table == platformAssetTypes.end()) table = platformAssetTypes.find(Platform::OSXEditor);
    if (table != platformAssetTypes.end()) assetTypes = table->second;
    // FinishRecord takes a non-null data as the sign of success, so the previous record has to go
    // before the new one is read.
    data.reset();
    recordComplete_ = std::move(onComplete);
    recordFail_ = std::move(onFail);
    recordTask_ = std::make_unique<RecordTask>(location_, [this](float progress) {
        if (hooks.loadingProgress) hooks.loadingProgress(progress);
    });
    recordTask_->Start();
}

void AssetsManager::FinishRecord() {
    // The task and both callbacks are moved into locals before anything is called. Loading() no
    // longer counts the record by then, and a callback may call Initialize again without its new
    // task being overwritten here.
    std::unique_ptr<RecordTask> task = std::move(recordTask_);
    std::function<void(const TablePtr&)> complete = std::move(recordComplete_);
    RecordFailure fail = std::move(recordFail_);
    std::string error = task->error;
    if (task->record) {
        try {
            OnRecord(task->record);
        } catch (const std::bad_alloc&) {
            // OnRecord sets data before it walks the lists, so a throw halfway leaves it set;
            // clearing it sends control to the failure branch below.
            data.reset();
            error = "out of memory while reading the file list of the book record of " + path;
        } catch (const std::exception& e) {
            data.reset();
            error = "cannot read the file list of the book record of " + path + ": " + e.what();
        }
    }
    if (data) {
        if (complete) complete(data);
    } else {
        if (error.empty()) error = "the book record of " + path + " cannot be read";
        if (fail) fail(error);
    }
}

// Rebuilds the lookup tables from the record: files for loose files, bundleResources from member
// file name to bundle, and one Bundle resource per accepted group.
void AssetsManager::OnRecord(const TablePtr& record) {
    data = record;
    files.clear();
    const Value* fileList = data->Get("files");
    if (fileList && fileList->IsList()) {
        for (const Value& name : *fileList->AsList())
            if (name.IsString()) files.insert(name.AsString());
    } else {
        engine::Log::Warning("The book record of " + path + " lists no \"files\"");
    }

    bundleResources.clear();
    const Value* groups = data->Get("groups");
    if (groups && groups->IsTable()) {
        bundles.clear();
        for (const Hashtable::Entry& group : *groups->AsTable()) {
            if (!group.key.IsString()) continue;
            const std::string& name = group.key.AsString();
            // The group name becomes part of a file name, so it is checked with its extension
            // before any table refers to it. A refused group is skipped and the others still load.
            if (!PackageLocation::IsSafeName(name + ".bundle")) {
                engine::Log::Error("Bundle group refused: " + PackageLocation::Printable(name) + " in the book record of " +
                                   path + "; fix the group name in the book source");
                continue;
            }
            const bool listsMembers = group.value.IsList() && group.value.AsList()->Count() > 0;
            if (!listsMembers)
                engine::Log::Warning("Bundle group \"" + PackageLocation::Printable(name) + "\" of the book record of " +
                                     path + " lists no files, so " + name + ".bundle is never used; check the book's groups");
            auto bundle = std::make_shared<Bundle>();
            bundle->key = name;
            if (group.value.IsList()) {
                // A file named by two groups ends up in the one walked last, because the later
                // assignment replaces the earlier.
                for (const Value& member : *group.value.AsList())
                    if (member.IsString()) bundleResources[member.AsString()] = bundle;
            }
            bundles.push_back(bundle);
            auto resource = std::make_shared<Resource>();
            resource->key = name;
            resource->type = Type::Bundle;
            resource->filename = name + ".bundle";
            // The bundle is registered under its bare group name, so GetResource returns it for
            // that key before trying any extension.
            resources[name] = resource;
            bundle->resource = resource;
        }
    }
}

// Called once per frame: the record moves first, then the load tasks, and deferred releases run
// last, only when neither kind of work is left.
void AssetsManager::Update() {
    if (recordTask_ && recordTask_->Step()) FinishRecord();

    if (!tasks_.empty()) {
        const int frame = engine::Time::frameCount();
        // Polling and completions call out to subscribers, who may start or stop loads and so
        // change tasks_. Walking a copy keeps the iteration valid, and the shared pointers keep
        // each task alive.
        pollList_.assign(tasks_.begin(), tasks_.end());
        for (const std::shared_ptr<LoadTask>& task : pollList_) {
            // A task is first polled in the frame after it started. One cancelled by an earlier
            // task's callback is still in this copy, so the flag is tested here and again after
            // the poll.
            if (task->cancelled || task->finished() || task->startFrame() >= frame) continue;
            PollTask(task);
            if (task->finished() && !task->cancelled) FinishTask(task);
        }
        pollList_.clear();
    }

    if (!Loading()) RunDeferredReleases();
}

// --- Keys ---

std::shared_ptr<AssetsManager::Resource> AssetsManager::GetResource(const std::string& key) {
    // A resolved key keeps its resource until UnloadAll. An unresolved one is not remembered, so
    // it is looked up afresh next time and can succeed once the record has filled the tables.
    auto found = resources.find(key);
    if (found != resources.end()) return found->second;
    if (key.empty()) return nullptr;
    auto refuse = [&] {
        // insert reports whether the key is new, so a refused key asked for repeatedly is logged
        // once per book.
        if (refusedKeys_.insert(key).second)
            engine::Log::Error("Asset key refused: " + PackageLocation::Printable(key) + " in the book at " + path +
                               " (empty, absolute, with a NUL or a \"..\" part); fix the key in the book source");
        return nullptr;
    };
    if (!PackageLocation::IsSafeName(key)) return refuse();

    auto r = std::make_shared<Resource>();
    r->key = key;
    // These two name rules bypass the file list: the file name is formed without checking that the
    // record lists it. The atlas test comes first, so a key such as "atlas_audio" becomes a .webp
    // image.
    if (key.find("atlas") != std::string::npos) {
        r->filename = key + ".webp";
        r->type = Type::ExternalImage;
    } else if (key.find("audio") != std::string::npos) {
        r->filename = key + ".opus";
        r->type = Type::ExternalAudio;
    } else {
        // For each extension a loose file is preferred to a bundle member, but an earlier
        // extension beats a later one wherever it is found. With the nine-row table, "cover.png"
        // inside a bundle wins over a loose "cover.jpg".
        for (const AssetType& row : assetTypes) {
            std::string filename = key + row.extension;
            if (files.count(filename)) {
                r->filename = std::move(filename);
                r->type = row.type;
                break;
            }
            auto member = bundleResources.find(filename);
            if (member != bundleResources.end()) {
                r->bundle = member->second;
                r->filename = std::move(filename);
                r->type = row.type;
                break;
            }
        }
    }
    if (r->type == Type::Unknown) return nullptr;
    if (!PackageLocation::IsSafeName(r->filename)) return refuse();
    resources[key] = r;
    return r;
}

void AssetsManager::SetResourceTag(const std::string& key, const std::string& tag) {
    if (std::shared_ptr<Resource> r = GetResource(key)) r->tag = tag;
}

// False for every name until a record has been accepted.
bool AssetsManager::HasFileName(const std::string& filename) const { return data && files.count(filename) > 0; }

std::string AssetsManager::GetAssetPath(const std::string& key) const {
    // The key is used as a file name as it stands, with no extension added; a refused key yields
    // an empty string.
    std::optional<std::string> file = location_.FilePath(key);
    if (!file) {
        engine::Log::Error("Asset key refused: " + PackageLocation::Printable(key) + " in the book at " + path +
                           "; fix the key in the book source");
        return {};
    }
    return *file;
}

engine::TextureFormat AssetsManager::GetTextureFormatByFileName(const std::string& name) {
    // The markers are tried in order and need both hyphens, so "page-RGBh-1" gives RGB565, while a
    // name holding both "-A8-" and "-RGBh-" gives A8.
    if (name.find("-A8-") != std::string::npos) return engine::TextureFormat::A8;
    if (name.find("-RGBAh-") != std::string::npos) return engine::TextureFormat::RGBA4444;
    if (name.find("-RGBh-") != std::string::npos) return engine::TextureFormat::RGB565;
    return engine::TextureFormat::RGBA32;
}

// --- Loading and releasing ---

void AssetsManager::LoadResources(const std::vector<std::string>& keys, Completion onComplete, Filter loadCallback) {
    auto task = std::make_shared<LoadTask>(*this, nextTaskId_++, keys, std::move(onComplete), std::move(loadCallback));
    // Listed before it starts, so that a subscriber stopping everything during the start pass
    // stops it too.
    tasks_.push_back(task);
    task->Start();
    // A load can finish within Start, in which case onComplete runs before LoadResources returns.
    // Callers must have their own state ready before calling.
    if (task->finished() && !task->cancelled) FinishTask(task);
}

// Takes the task off the list before running its completion, so that Loading() no longer counts it
// and the completion can release resources or start another load.
void AssetsManager::FinishTask(const std::shared_ptr<LoadTask>& task) {
    auto found = std::find(tasks_.begin(), tasks_.end(), task);
    if (found != tasks_.end()) tasks_.erase(found);
    if (Completion done = std::move(task->onComplete)) done();
}

void AssetsManager::Deliver(const std::shared_ptr<Resource>& resource) {
    if (resource->callbacks.empty()) return;
    // A callback may subscribe or unregister while being called, which changes the resource's own
    // list. The copy keeps the loop valid, and the registered test skips handles withdrawn by an
    // earlier callback.
    const std::vector<std::shared_ptr<BaseCallback>> callbacks = resource->callbacks;
    for (const std::shared_ptr<BaseCallback>& callback : callbacks)
        if (callback->registered) Invoke(*callback, *resource);
}

void AssetsManager::Invoke(BaseCallback& callback, const Resource& resource) {
    // One subscriber failing must neither keep the others from their content nor stop the task
    // that delivers it.
    try {
        callback.Invoke();
    } catch (const std::exception& e) {
        engine::Log::Error("A user of \"" + PackageLocation::Printable(resource.key) + "\" in the book at " + path +
                           " failed on its content: " + e.what());
    }
}

void AssetsManager::PollTask(const std::shared_ptr<LoadTask>& task) {
    try {
        task->Poll();
    } catch (const std::exception& e) {
        // Polled again it would fail the same way every frame: the task ends with what it has, so
        // whoever waits for it goes on.
        engine::Log::Error("Loading assets of the book at " + path + " stopped: " + e.what() +
                           "; the assets not yet in stay empty");
        task->Abandon();
    }
}

// Gives back one count and releases the content when none is left. With a count of 3 the call
// leaves 2 and nothing else happens; with 1, or already 0, the content goes.
void AssetsManager::Unload(const std::shared_ptr<Resource>& resource) {
    if (!resource) return;
    // Only a release that would reach zero has to wait, because a running load may still need the
    // content. The count is left untouched here, and the whole call is repeated from
    // RunDeferredReleases.
    if ((Loading() || resource->loading) && resource->referenceCount <= 1) {
        deferredResourcesToUnload.push_back(resource);
        return;
    }
    // Noted before the decrement, since afterwards a resource that held its last count looks the
    // same as one that never held any.
    const bool heldCount = resource->referenceCount > 0;
    if (resource->referenceCount > 0 && --resource->referenceCount > 0) return;
    ReleaseContent(resource, heldCount);
}

// Empties the resource but leaves it in resources with its subscribers, so the same key can be
// loaded again and reach them. Loaders and owned content go first, then the fields, then the
// subscribers are told.
void AssetsManager::ReleaseContent(const std::shared_ptr<Resource>& resource, bool heldCount) {
    Resource& r = *resource;
    if (r.textureLoader) {
        r.textureLoader->Unload();
        r.textureLoader.reset();
    }
    if (r.bundle) {
        // Only a member that held a count gives one back to its bundle: a member that never found
        // its asset must not release the bundle from under the others.
        if (heldCount && r.bundle->resource) Unload(r.bundle->resource);
    } else if (r.asset && !r.opusLoader) {
        // Reached only by a clip that belongs to no bundle and no opus loader. Clips from a bundle
        // are destroyed by the bundle's own Unload, since other members may still be in use.
        if (auto clip = std::dynamic_pointer_cast<engine::AudioClip>(r.asset)) clip->Destroy();
    } else if (r.assetBundle) {
        r.assetBundle->Unload(true);
        r.assetBundle.reset();
    }
    // Everything is cleared before Deliver, so a subscriber that looks at the resource during the
    // call finds it empty and not loaded.
    r.objectData = Value();
    r.asset.reset();
    r.data.reset();
    r.loaded = false;
    r.loading = false;
    Deliver(resource);
    // The opus loader outlasts Deliver, which gives subscribers the chance to let go of its clip
    // before it is unloaded.
    if (r.opusLoader) {
        r.opusLoader->Unload();
        r.opusLoader.reset();
    }
}

void AssetsManager::RunDeferredReleases() {
    if (deferredResourcesToUnload.empty()) return;
    std::vector<std::shared_ptr<Resource>> walk;
    // The list is taken away first, because Unload may defer again: a subscriber told of a release
    // can start a load, and later entries then go back into the now empty member list.
    walk.swap(deferredResourcesToUnload);
    std::vector<std::shared_ptr<Resource>> kept;
    // Walks from the latest request to the earliest. With A, B and C deferred and B still loading,
    // C is released, B is kept, and then A is released.
    for (size_t i = walk.size(); i-- > 0;) {
        if (walk[i]->loading) {
            kept.push_back(walk[i]);
            continue;
        }
        Unload(walk[i]);
    }
    // Entries still loading keep their places ahead of any deferred during the walk.
    std::reverse(kept.begin(), kept.end());
    kept.insert(kept.end(), deferredResourcesToUnload.begin(), deferredResourcesToUnload.end());
    deferredResourcesToUnload.swap(kept);
}

void AssetsManager::StopTasks() {
    // The flag is needed as well as the clear: Update may be walking its copy of the list, and a
    // cancelled task is neither polled nor finished there. Its completion is therefore not called.
    for (const std::shared_ptr<LoadTask>& task : tasks_) task->cancelled = true;
    tasks_.clear();
    recordTask_.reset();
    recordComplete_ = nullptr;
    recordFail_ = nullptr;
    // With the tasks gone nobody would reset these marks, and a resource left as loading would
    // have its last release deferred again and again.
    for (auto& [key, r] : resources) {
        r->www.reset();
        r->loading = false;
        r->loadingTask = 0;
    }
}

void AssetsManager::UnloadAll() {
    // Must come first: it makes Loading() false and clears the loading marks, so the releases
    // below take effect at once instead of being deferred.
    StopTasks();
    UnloadAllAddons();
    // Collected before any release, because Unload calls subscribers, and one that resolves a new
    // key would change resources during the walk.
    std::vector<std::shared_ptr<Resource>> counted;
    for (auto& [key, r] : resources)
        if (r->referenceCount > 0) counted.push_back(r);
    for (const std::shared_ptr<Resource>& r : counted) {
        // However many counts are held, setting 1 makes the single Unload below reach zero. A
        // bundle may be released both through its members and by itself; the second time there is
        // no content left to free.
        r->referenceCount = 1;
        Unload(r);
    }
    if (imageLoader) imageLoader->ClearCache();
    // Handles of this book stay harmless: their resources drop their subscribers and the book
    // number moves on.
    for (auto& [key, r] : resources) r->callbacks.clear();
    for (auto& [scope, list] : componentDependencies)
        for (auto& callback : list) callback->registered = false;
    resources.clear();
    scopeDependencies.clear();
    componentDependencies.clear();
    bundles.clear();
    bundleResources.clear();
    files.clear();
    data.reset();
    path.clear();
    location_ = PackageLocation();
    // Releases deferred for this book must not reach the next one's subscribers.
    deferredResourcesToUnload.clear();
    refusedKeys_.clear();
    // Withdraw compares this number with the one stored in the handle, so a handle kept from the
    // closed book cannot touch the scope counts of the next.
    book_++;
    MemoryCleanup();
}

void AssetsManager::MemoryCleanup() {
    // Content lives only as long as something holds it, so released assets are gone already; what
    // is left is handing the freed pages back.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// --- Subscriptions ---

int32_t AssetsManager::GetScope(const engine::Object* component) const {
    // A result of -1 stands for no scope, and Subscribe refuses negative scopes.
    if (!component || !hooks.scopeOf) return -1;
    return hooks.scopeOf(component);
}

std::shared_ptr<AssetsManager::BaseCallback> AssetsManager::Subscribe(int32_t scope, int32_t subscriberId,
                                                                      const std::string& key,
                                                                      std::shared_ptr<BaseCallback> callback) {
    // Null means no subscription was made: the key is empty, the scope is negative, or GetResource
    // cannot resolve the key. Subscribing neither starts a load nor takes a reference count, so
    // the first call may come before there is content.
    if (key.empty() || scope < 0) return nullptr;
    std::shared_ptr<Resource> resource = GetResource(key);
    if (!resource) return nullptr;
    callback->scope = scope;
    callback->resource = resource;
    callback->book = book_;
    // Recorded in three places before the first call: the resource's list for Deliver, the scope's
    // count for loading, and the subscriber's list for removing all its handles together. A
    // callback that unregisters itself at once is thus fully removed.
    resource->callbacks.push_back(callback);
    scopeDependencies[scope].Add(key);
    componentDependencies[subscriberId].push_back(callback);
    // Only the new subscription is called: every earlier one was handed each change of the content
    // as it happened, so it holds the same content already. Calling them all again would make a
    // page of many users of one picture quadratic in its users.
    Invoke(*callback, *resource);
    return callback;
}

void AssetsManager::UnRegister(const std::shared_ptr<BaseCallback>& callback) {
    // Withdraw answers null for a handle already withdrawn or from an earlier book, so calling
    // this twice for one handle drops its scope count only once.
    std::shared_ptr<Resource> resource = Withdraw(callback);
    if (!resource) return;
    auto& list = resource->callbacks;
    list.erase(std::remove(list.begin(), list.end(), callback), list.end());
}

// Marks the handle dead and gives back its scope count, but leaves it in the resource's callbacks.
// The caller removes it there, one at a time or in a sweep.
std::shared_ptr<AssetsManager::Resource> AssetsManager::Withdraw(const std::shared_ptr<BaseCallback>& callback) {
    if (!callback || !callback->registered || callback->book != book_) return nullptr;
    callback->registered = false;
    std::shared_ptr<Resource> resource = callback->resource.lock();
    if (!resource) return nullptr;
    auto scope = scopeDependencies.find(callback->scope);
    if (scope != scopeDependencies.end()) scope->second.Drop(resource->key);
    return resource;
}

void AssetsManager::UnRegister(const engine::Object* component) {
    if (component) UnRegisterSubscriber(component->GetInstanceID());
}

void AssetsManager::UnRegisterSubscriber(int32_t subscriberId) {
    auto found = componentDependencies.find(subscriberId);
    if (found == componentDependencies.end()) return;
    const std::vector<std::shared_ptr<BaseCallback>> callbacks = found->second;
    // Each resource's list is swept once for all of this subscriber's handles, not once per handle.
    std::vector<std::shared_ptr<Resource>> touched;
    for (const auto& callback : callbacks) {
        std::shared_ptr<Resource> resource = Withdraw(callback);
        // Only neighbours are compared, which suits a subscriber whose handles for one resource
        // come in a row: A, A, B gives A and B. For A, B, A the second sweep of A finds nothing to
        // remove.
        if (resource && (touched.empty() || touched.back() != resource)) touched.push_back(std::move(resource));
    }
    for (const std::shared_ptr<Resource>& resource : touched)
        std::erase_if(resource->callbacks, [](const std::shared_ptr<BaseCallback>& c) { return !c->registered; });
}

int32_t AssetsManager::ScopeCount(int32_t scope, const std::string& key) const {
    auto found = scopeDependencies.find(scope);
    return found == scopeDependencies.end() ? 0 : found->second.Count(key);
}

// Returns a copy, so callers can walk it while the callbacks they trigger subscribe or unregister
// in the same scope.
std::vector<std::string> AssetsManager::ScopeKeysOf(int32_t scope) const {
    auto found = scopeDependencies.find(scope);
    if (found == scopeDependencies.end()) return {};
    return found->second.keys();
}

// --- Scopes ---

void AssetsManager::LoadScope(int32_t scope, Completion onComplete) {
    std::vector<std::string> keys = ScopeKeysOf(scope);
    if (!keys.empty()) {
        LoadResources(keys, std::move(onComplete));
    } else if (onComplete) {
        // A scope with no keys completes immediately, before the call returns.
        onComplete();
    }
}

void AssetsManager::UnloadScope(int32_t scope, Completion onComplete) {
    for (const std::string& key : ScopeKeysOf(scope)) {
        auto found = resources.find(key);
        // The temporary holds its own reference for the duration of the call. Unload takes its
        // argument by reference, and a subscriber it calls could remove the map entry.
        if (found != resources.end()) Unload(std::shared_ptr<Resource>(found->second));
    }
    // Runs even when releases were deferred above, so completion means they were requested, not
    // that the content is gone.
    if (onComplete) onComplete();
}

void AssetsManager::LoadScene(std::optional<int32_t> scene, Completion onComplete, Filter loadCallback,
                              Filter unloadCallback) {
    if (!scene) {
        if (onComplete) onComplete();
        return;
    }
    if (hooks.removeOneShotSounds) hooks.removeOneShotSounds();
    // With no old scene this only adds: nothing is released, and the keys of the new scene are
    // loaded.
    SwitchScene(std::nullopt, scene, std::move(onComplete), std::move(loadCallback), std::move(unloadCallback));
}

void AssetsManager::UnloadScene(std::optional<int32_t> scene, Completion onComplete, Filter loadCallback,
                                Filter unloadCallback) {
    if (!scene) {
        if (onComplete) onComplete();
        return;
    }
    if (hooks.removeOneShotSounds) hooks.removeOneShotSounds();
    // With no new scene there are no keys to load, so the releases are requested and onComplete
    // runs before this returns.
    SwitchScene(scene, std::nullopt, std::move(onComplete), std::move(loadCallback), std::move(unloadCallback));
}

// Moves from one scene's keys to another's without dropping what both use. For old keys A, B and
// new keys B, C, A is released now, B and C are loaded, and the old scene's hold on B is given
// back after that load.
void AssetsManager::SwitchScene(std::optional<int32_t> oldScene, std::optional<int32_t> newScene,
                                Completion onComplete, Filter loadCallback, Filter unloadCallback) {
    const std::vector<std::string> keys = newScene ? ScopeKeysOf(*newScene) : std::vector<std::string>();
    const std::unordered_set<std::string> incoming(keys.begin(), keys.end());
    std::vector<std::shared_ptr<Resource>> unloadAfter;
    if (oldScene) {
        for (const std::string& key : ScopeKeysOf(*oldScene)) {
            auto found = resources.find(key);
            if (found == resources.end()) continue;
            std::shared_ptr<Resource> r = found->second;
            // A filter that returns false keeps the resource, and the count the old scene holds on
            // it is not given back.
            if (unloadCallback && !unloadCallback(key, r->tag)) continue;
            if (incoming.count(key)) {
                unloadAfter.push_back(r);
            } else {
                Unload(r);
            }
        }
    }
    LoadSceneAddons(newScene);
    // The shared resources travel inside the closure, which keeps them alive until the load
    // completes. They are released before onComplete, so the caller sees the counts already
    // settled.
    auto finish = [this, unloadAfter = std::move(unloadAfter), onComplete = std::move(onComplete)] {
        for (const std::shared_ptr<Resource>& r : unloadAfter) Unload(r);
        if (onComplete) onComplete();
    };
    if (!keys.empty()) {
        LoadResources(keys, std::move(finish), std::move(loadCallback));
    } else {
        finish();
    }
}

void AssetsManager::Load(const std::vector<std::string>& keys, Completion onComplete) {
    LoadResources(keys, std::move(onComplete));
}

void AssetsManager::Unload(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        auto found = resources.find(key);
        // A key without a resource is skipped, and a key listed twice gives back two counts.
        if (found != resources.end()) Unload(std::shared_ptr<Resource>(found->second));
    }
}

// --- Addon scenes ---

void AssetsManager::LoadSceneAddons(std::optional<int32_t> scene) {
    // With no new scene the addons already loaded stay; otherwise the old ones are unloaded before
    // the new scene's are added, even if it has none.
    if (!scene) return;
    UnloadAllAddons();
    if (!hooks.addonsOf) return;
    for (const std::string& name : hooks.addonsOf(*scene)) {
        if (!AddonLevels::Contains(name)) {
            engine::Log::Warning("Unknown addon scene: " + name);
            continue;
        }
        engine::Level::Load(AddonLevels::LevelName(name), engine::Level::Mode::Additive);
    }
}

void AssetsManager::UnloadAllAddons() {
    // The addon behaviours are destroyed while their levels are still loaded.
    if (hooks.destroyAddonBehaviours) hooks.destroyAddonBehaviours();
    engine::Level* active = engine::Level::Active();
    const std::string activeName = active ? active->name() : std::string();
    // Counts down, so that a level leaving the list does not shift those still to be visited: with
    // 3 levels the indices are 2, 1, 0.
    for (int i = engine::Level::count(); i-- > 0;) {
        engine::Level* level = engine::Level::GetAt(i);
        // The active level is kept even if its name carries the addon suffix. The comparison is by
        // name, so another level of the same name stays too.
        if (level && level->isLoaded() && level->name() != activeName && EndsWith(level->name(), AddonLevels::kSuffix))
            engine::Level::Unload(level);
    }
}

}  // namespace ViziVuzuza
