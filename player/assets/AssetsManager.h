#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/image/TextureFormat.h"
#include "foundation/data/Hashtable.h"
#include "foundation/data/Value.h"
#include "foundation/media/ImageLoader.h"
#include "player/assets/PackageLocation.h"

class OpusAudioClip;

namespace engine {
class WebRequest;
}

namespace ViziVuzuza {

class AssetBundle;
class RecordTask;

// The player's single owner of book content. It opens a book package (a folder on disk or an
// http(s) address), reads the book record, learns which loose files and bundles the package holds,
// resolves asset keys to files, loads them, counts their uses per scope and releases them.
//
// Users subscribe to a key in a scope (the record id of the project or of a scene): the callback is
// called with the current content at once and again whenever it changes (arrives, is counted again,
// is released). Loading a scope loads every key subscribed in it; a scene change loads the new
// scene's keys before it gives back the old scene's, so shared keys are never fetched twice.
//
// Everything runs on the main thread. Tasks advance once a frame in Update; deliveries, releases and
// completions run synchronously inside the call or frame step that causes them, and any of them may
// subscribe, load or release further keys.
class AssetsManager : public engine::Behaviour {
public:
    enum class Type : int32_t {
        Unknown = 0,
        Binary = 1,
        Image = 2,
        ExternalImage = 3,
        ExternalAudio = 4,
        Audio = 5,
        Bundle = 6,
        LZFCompressedData = 7,
    };

    // One row of an extension table.
    struct AssetType {
        std::string extension;  // dot included
        Type type;
    };
    enum class Platform { Android, IPhonePlayer, OSXEditor, WindowsPlayer, Other };
    // The desktop build plays the Android player's part.
    static constexpr Platform runningPlatform = Platform::Android;

    struct Resource;
    class BaseCallback;

    // A bundle group of the record: its name and the resource that holds the loaded archive.
    struct Bundle {
        std::string key;
        std::shared_ptr<Resource> resource;
    };

    // One resolved key: what it names, its content and its load state.
    struct Resource {
        Type type = Type::Unknown;
        std::shared_ptr<Bundle> bundle;  // none for a loose file
        std::shared_ptr<ImageLoader::Texture> textureLoader;
        std::unique_ptr<OpusAudioClip> opusLoader;
        std::string key;
        std::string tag;
        std::string filename;  // key + extension
        int32_t referenceCount = 0;
        std::shared_ptr<engine::Object> asset;  // a texture or an audio clip
        ByteArrayPtr data;
        Value objectData;
        std::unique_ptr<AssetBundle> assetBundle;
        std::vector<std::shared_ptr<BaseCallback>> callbacks;  // in registration order
        std::unique_ptr<engine::WebRequest> www;
        bool loaded = false;
        bool loading = false;
        std::string path;  // the file path or address last used
        int32_t triesCount = 0;
        float timeout = 0.0f;
        float previousProgress = -1.0f;

        Resource();
        ~Resource();
        bool HasContent() const { return asset || data || !objectData.IsNull(); }

        // The manager's bookkeeping.
        uint64_t previousBytes = 0;  // body bytes at the last progress check
        int loadingTask = 0;         // the task whose loading list holds this resource, 0 for none
        bool problemReported = false;  // a member its bundle lacks, a bundle with no members: said once a book
    };

    // A subscription handle.
    class BaseCallback {
    public:
        virtual ~BaseCallback() = default;
        // Calls the subscriber with the resource's current content, when its type fits.
        virtual void Invoke() = 0;

        int32_t scope = -1;
        std::weak_ptr<Resource> resource;

        // The manager's bookkeeping.
        bool registered = true;
        uint64_t book = 0;  // which opened package it belongs to
    };

    // Typed delivery. T is an engine object type (engine::Texture2D, engine::Texture,
    // engine::AudioClip, engine::Object), ByteArray for raw bytes or Hashtable for a data tree.
    // The subscriber receives null while the resource holds no content.
    template <class T>
    class Callback : public BaseCallback {
    public:
        std::function<void(const std::shared_ptr<T>&)> callback;
        void Invoke() override;
    };

    // Keys of one scope with the number of subscriptions of each, in the order they first came.
    class ScopeKeys {
    public:
        int32_t Count(const std::string& key) const;
        void Add(const std::string& key);
        // Lowers the key's number; at 0 the key leaves the scope.
        void Drop(const std::string& key);
        const std::vector<std::string>& keys() const { return order_; }
        bool empty() const { return order_.empty(); }

    private:
        std::vector<std::string> order_;
        std::unordered_map<std::string, int32_t> counts_;
    };

    using Filter = std::function<bool(const std::string& key, const std::string& tag)>;
    using Completion = std::function<void()>;

    // What the player tells the manager about its object tree and its other services. Every hook
    // is optional.
    struct Hooks {
        // The scope of a subscriber: its scene's record id, the project's for book-wide users, or
        // -1 for none.
        std::function<int32_t(const engine::Object* subscriber)> scopeOf;
        // The names in a scene record's "addons" list.
        std::function<std::vector<std::string>(int32_t sceneId)> addonsOf;
        // Stops every one-shot sound (they may play clips of the scene being left).
        std::function<void()> removeOneShotSounds;
        // Destroys the scene objects of the player's addon behaviours and forgets them.
        std::function<void()> destroyAddonBehaviours;
        // The book record's download progress, 0 to 1, while a package opens.
        std::function<void(float)> loadingProgress;
    };

    static constexpr float TIMEOUT = 10.0f;
    static constexpr int kMaxRunningFetches = 5;
    static constexpr int kMaxRetries = 4;

    AssetsManager();
    ~AssetsManager() override;

    std::string path;  // the package folder or address
    TablePtr data;     // the decoded record
    std::set<std::string> files;
    std::unordered_map<std::string, std::shared_ptr<Bundle>> bundleResources;  // member file name -> bundle
    std::vector<std::shared_ptr<Bundle>> bundles;
    ImageLoader* imageLoader = nullptr;
    std::unordered_map<int32_t, ScopeKeys> scopeDependencies;
    std::unordered_map<std::string, std::shared_ptr<Resource>> resources;
    std::unordered_map<int32_t, std::vector<std::shared_ptr<BaseCallback>>> componentDependencies;
    std::map<Platform, std::vector<AssetType>> platformAssetTypes;
    std::vector<AssetType> assetTypes;
    std::vector<std::shared_ptr<Resource>> deferredResourcesToUnload;
    Hooks hooks;

    // --- Opening and closing a package ---
    // Reads the record ("out.datalzf", raw LZF, else "out.data") over the following frames; then
    // onComplete with the record table, or onFail with the reason in words when neither file gives
    // a table. Exactly one of them runs, unless UnloadAll comes first.
    using RecordFailure = std::function<void(const std::string& reason)>;
    void Initialize(const std::string& packagePath, std::function<void(const TablePtr&)> onComplete,
                    RecordFailure onFail = {});
    // Releases the whole book: tasks stop without their callbacks, every counted resource is
    // released, deferred releases are dropped, and the tables are emptied.
    void UnloadAll();
    // Returns memory of released content to the system.
    void MemoryCleanup();
    // True while the record or a load task runs.
    bool Loading() const;

    // --- Keys ---
    std::shared_ptr<Resource> GetResource(const std::string& key);
    bool HasResource(const std::string& key) { return GetResource(key) != nullptr; }
    void SetResourceTag(const std::string& key, const std::string& tag);
    bool HasFileName(const std::string& filename) const;
    // The key's path in the package; empty for a key that would leave it.
    std::string GetAssetPath(const std::string& key) const;
    static engine::TextureFormat GetTextureFormatByFileName(const std::string& path);

    // --- Loading and releasing ---
    // Loads the keys' resources (at most five fetches at a time, each retried up to four times),
    // counts and delivers them, then calls onComplete. Keys the filter turns down are skipped.
    void LoadResources(const std::vector<std::string>& keys, Completion onComplete = {}, Filter loadCallback = {});
    // One release step: the count drops; at 0 the content goes and the subscribers get none.
    // While loading, a last release waits for a frame without loading.
    void Unload(const std::shared_ptr<Resource>& resource);

    // --- Subscriptions ---
    int32_t GetScope(const engine::Object* component) const;
    template <class T>
    std::shared_ptr<BaseCallback> Register(const engine::Object* component, const std::string& key,
                                           std::type_identity_t<std::function<void(const std::shared_ptr<T>&)>> onUpdate);
    // The same, handing userData back with every delivery.
    template <class T, class I>
    std::shared_ptr<BaseCallback> Register(
        const engine::Object* component, const std::string& key,
        std::type_identity_t<std::function<void(const std::shared_ptr<T>&, const I&)>> onUpdate, I userData);
    // A subscription in an explicit scope for a subscriber known by its instance id.
    template <class T>
    std::shared_ptr<BaseCallback> RegisterInScope(int32_t scope, int32_t subscriberId, const std::string& key,
                                                  std::type_identity_t<std::function<void(const std::shared_ptr<T>&)>> onUpdate);
    // Drops the subscription and its count in the scope; releasing stays with whoever loaded.
    void UnRegister(const std::shared_ptr<BaseCallback>& callback);
    // Every subscription of a subscriber.
    void UnRegister(const engine::Object* component);
    void UnRegisterSubscriber(int32_t subscriberId);
    // The number of subscriptions of key in scope (0 when absent).
    int32_t ScopeCount(int32_t scope, const std::string& key) const;

    // --- Scopes ---
    // The project's book-wide keys.
    void LoadScope(int32_t scope, Completion onComplete = {});
    void UnloadScope(int32_t scope, Completion onComplete = {});
    // One scene's keys; no scene completes at once.
    void LoadScene(std::optional<int32_t> scene, Completion onComplete = {}, Filter loadCallback = {},
                   Filter unloadCallback = {});
    void UnloadScene(std::optional<int32_t> scene, Completion onComplete = {}, Filter loadCallback = {},
                     Filter unloadCallback = {});
    // Releases the old scene's keys that the new one does not use, loads the new scene's keys, and
    // releases the shared ones only after that load completed.
    void SwitchScene(std::optional<int32_t> oldScene, std::optional<int32_t> newScene, Completion onComplete = {},
                     Filter loadCallback = {}, Filter unloadCallback = {});
    void Load(const std::vector<std::string>& keys, Completion onComplete = {});
    void Unload(const std::vector<std::string>& keys);

    // --- Addon scenes ---
    // Replaces the loaded addon levels with those the scene's record names (built-in ones only).
    void LoadSceneAddons(std::optional<int32_t> scene);
    void UnloadAllAddons();

    // --- Engine ---
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    class LoadTask;
    friend class LoadTask;

    std::shared_ptr<BaseCallback> Subscribe(int32_t scope, int32_t subscriberId, const std::string& key,
                                            std::shared_ptr<BaseCallback> callback);
    // Marks a handle unsubscribed and lowers its key's number in its scope; its resource, when it
    // was live, for the caller to drop the handle from.
    std::shared_ptr<Resource> Withdraw(const std::shared_ptr<BaseCallback>& callback);
    // Calls every subscription of the resource with its content, walking a copy of the list.
    void Deliver(const std::shared_ptr<Resource>& resource);
    void Invoke(BaseCallback& callback, const Resource& resource);
    void PollTask(const std::shared_ptr<LoadTask>& task);
    // Learns the loose files and bundles the record lists.
    void OnRecord(const TablePtr& record);
    void FinishRecord();
    void ReleaseContent(const std::shared_ptr<Resource>& resource, bool heldCount);
    void FinishTask(const std::shared_ptr<LoadTask>& task);
    void RunDeferredReleases();
    void StopTasks();
    std::vector<std::string> ScopeKeysOf(int32_t scope) const;

    PackageLocation location_;
    std::unique_ptr<RecordTask> recordTask_;
    std::function<void(const TablePtr&)> recordComplete_;
    RecordFailure recordFail_;
    std::vector<std::shared_ptr<LoadTask>> tasks_;
    std::vector<std::shared_ptr<LoadTask>> pollList_;  // reused each frame
    int nextTaskId_ = 1;
    uint64_t book_ = 1;  // grows with every UnloadAll: handles of an earlier book do nothing
    std::unordered_set<std::string> refusedKeys_;
};

template <class T>
void AssetsManager::Callback<T>::Invoke() {
    std::shared_ptr<Resource> r = resource.lock();
    if (!r || !callback) return;
    if (!r->HasContent()) {
        callback(nullptr);
        return;
    }
    if constexpr (std::is_base_of_v<engine::Object, T>) {
        if (std::shared_ptr<T> asset = std::dynamic_pointer_cast<T>(r->asset)) {
            callback(asset);
            return;
        }
    }
    if constexpr (std::is_same_v<T, ByteArray>) {
        callback(r->data);
    } else if constexpr (std::is_same_v<T, Hashtable>) {
        callback(r->objectData.AsTable());
    }
}

template <class T>
std::shared_ptr<AssetsManager::BaseCallback> AssetsManager::RegisterInScope(
    int32_t scope, int32_t subscriberId, const std::string& key,
    std::type_identity_t<std::function<void(const std::shared_ptr<T>&)>> onUpdate) {
    auto callback = std::make_shared<Callback<T>>();
    callback->callback = std::move(onUpdate);
    return Subscribe(scope, subscriberId, key, std::move(callback));
}

template <class T>
std::shared_ptr<AssetsManager::BaseCallback> AssetsManager::Register(
    const engine::Object* component, const std::string& key,
    std::type_identity_t<std::function<void(const std::shared_ptr<T>&)>> onUpdate) {
    if (!component) return nullptr;
    return RegisterInScope<T>(GetScope(component), component->GetInstanceID(), key, std::move(onUpdate));
}

template <class T, class I>
std::shared_ptr<AssetsManager::BaseCallback> AssetsManager::Register(
    const engine::Object* component, const std::string& key,
    std::type_identity_t<std::function<void(const std::shared_ptr<T>&, const I&)>> onUpdate, I userData) {
    if (!component) return nullptr;
    return RegisterInScope<T>(GetScope(component), component->GetInstanceID(), key,
                              [onUpdate = std::move(onUpdate), userData = std::move(userData)](
                                  const std::shared_ptr<T>& content) {
                                  if (onUpdate) onUpdate(content, userData);
                              });
}

}  // namespace ViziVuzuza
