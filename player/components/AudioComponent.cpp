/*
 * Wraps an audio source with playback flags and a frame clock of its own. Initialize picks the
 * clip key, creates the source and subscribes to the clip, which the callback sets whenever it is
 * delivered. Play, Stop and Reset bring source, clock and flags into step together; Update then
 * advances the clock and notices when the source has ended by itself. Source volumes set here are
 * multiplied by the tag's factor.
 */
#include "player/components/AudioComponent.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/AudioManager.h"
#include "player/BookContext.h"
#include "player/Node.h"
#include "player/Scene.h"

namespace ViziVuzuza::Components {

namespace {

// The "key" of a locale table, when the record has that table.
const std::string* LocaleKey(const Hashtable& data, std::string_view locale) {
    const Value* entry = data.Get(locale);
    const TablePtr& table = entry ? entry->AsTable() : nullptr;
    const Value* key = table ? table->Get("key") : nullptr;
    return key ? key->TryGet<std::string>() : nullptr;
}

}  // namespace

void AudioComponent::Initialize(const TablePtr& data) {
    BookContext* context = node ? node->context : nullptr;
    if (data) {
        volume = HashtableExtensions::GetFloat(*data, "volume", 1.0f);
        pitch = HashtableExtensions::GetFloat(*data, "pitch", 1.0f);
        audioKey = HashtableExtensions::GetString(*data, "key");
        const std::string locale = context ? context->locale : "default";
        // One table is chosen by whether the record has an entry for the locale at all. If that
        // entry lacks a "key", the record's own key is used, not the "default" table's.
        const std::string* chosen = LocaleKey(*data, data->Get(locale) ? std::string_view(locale) : "default");
        clipKey_ = chosen ? *chosen : audioKey;
    }

    audioSource = entity()->AddBehaviour<engine::AudioSource>();
    audioSource->playOnAwake = false;
    audioSource->SetVolume(volume * TagVolume());
    audioSource->SetPitch(pitch);
    if (context) {
        const bool popup = node->scene && node->scene->type == Scene::Type::Popup;
        audioSource->SetOutputAudioMixerGroup(popup ? context->popupAudioGroup : context->sceneAudioGroup);
    }

    AssetsManager* assets = context ? context->assetsManager : nullptr;
    if (!assets || clipKey_.empty()) return;
    assets_ = engine::Handle<AssetsManager>(assets);
    // The callback may run after this component is destroyed, so it goes through a handle rather
    // than this.
    engine::Handle<AudioComponent> self(this);
    clipSubscription_ =
        assets->Register<engine::AudioClip>(this, clipKey_, [self](const std::shared_ptr<engine::AudioClip>& clip) {
            AudioComponent* audio = self.get();
            if (!audio) return;
            // Losing the clip also resets the clock and flags, so IsPlaying does not stay true
            // with nothing to play.
            if (!clip) audio->Stop();
            if (audio->audioSource) audio->audioSource->SetClip(clip);
        });
}

void AudioComponent::Reset() {
    if (audioSource) {
        audioSource->Stop();
        audioSource->SetVolume(volume * TagVolume());
        audioSource->SetPitch(pitch);
    }
    time = 0.0f;
    pauseTime = 0.0f;
    isPlaying_ = false;
    isPaused_ = false;
}

void AudioComponent::Play(bool loop) { Play(loop, volume); }

// The given volume applies to this playback only; the volume field keeps the record's value for
// the next Reset or plain Play.
void AudioComponent::Play(bool loop, float playVolume) {
    if (audioSource) {
        audioSource->Stop();
        audioSource->SetLoop(loop);
        audioSource->SetTimeSamples(0);
        audioSource->SetVolume(TagVolume() * playVolume);
        audioSource->Play();
    }
    time = 0.0f;
    pauseTime = 0.0f;
    isPlaying_ = true;
    isPaused_ = false;
}

void AudioComponent::Stop() {
    if (audioSource) audioSource->Stop();
    time = 0.0f;
    pauseTime = 0.0f;
    isPlaying_ = false;
    isPaused_ = false;
}

// isPlaying_ is left alone: a paused sound still counts as playing, and Update skips it, so the
// clock holds its value until UnPause.
void AudioComponent::Pause() {
    if (audioSource) audioSource->Pause();
    isPaused_ = true;
}

void AudioComponent::UnPause() {
    if (audioSource) audioSource->UnPause();
    isPaused_ = false;
}

float AudioComponent::GetTime() const {
    if (audioSource && engine::AudioClip::IsAlive(audioSource->clip())) return audioSource->time();
    return time;
}

void AudioComponent::Update() {
    if (!isPlaying_ || isPaused_ || !audioSource) return;
    // The source reached its end on its own. The clock is not rewound here, so time keeps the last
    // value.
    if (!audioSource->isPlaying()) {
        isPlaying_ = false;
        return;
    }
    float dt = engine::Time::unscaledDeltaTime();
    // The first frame back from the background lasts as long as the stay there; that part is not
    // listening time.
    if (pauseTime > 0.0f && dt >= pauseTime) {
        dt -= pauseTime;
        pauseTime = 0.0f;
    }
    // At pitch 1.5 a frame of 0.02 s moves the clock 0.03 s into the clip.
    time += dt * audioSource->pitch();
}

void AudioComponent::OnApplicationPause(bool paused) {
    if (paused)
        applicationPausedTime = engine::Time::realtimeSinceStartup();
    else
        pauseTime = engine::Time::realtimeSinceStartup() - applicationPausedTime;
}

// Through the handle, a manager destroyed earlier reads as null and only the subscription is
// dropped.
void AudioComponent::OnDestroy() {
    if (AssetsManager* assets = assets_.get(); assets && clipSubscription_) assets->UnRegister(clipSubscription_);
    clipSubscription_.reset();
}

// Without a context or audio manager the factor is 1, which leaves the volume unchanged.
float AudioComponent::TagVolume() const {
    const BookContext* context = node ? node->context : nullptr;
    if (!context || !context->audioManager) return 1.0f;
    return context->audioManager->VolumeByTag(entity()->tag);
}

}  // namespace ViziVuzuza::Components
