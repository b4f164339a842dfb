/*
 * Plays a node's narration and ties its end back to the action. Start stops the scene's
 * narrations, starts the audio and hangs a callback on the karaoke component that leads to
 * Complete. The playing flag stays true while the sound is merely held, so Pause, Unpause and tag
 * changes act only on a narration that has begun and not yet ended.
 */
#include "player/actions/KaraokeAction.h"

#include "foundation/data/HashtableExtensions.h"
#include "player/AudioManager.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/components/AudioComponent.h"

namespace ViziVuzuza::Actions {

namespace {

Components::AudioComponent* AudioOf(const engine::Handle<Node>& node) {
    const Node* n = node.get();
    return n ? n->audioComponent : nullptr;
}

// Yields the karaoke component only where the node also has an audio component; Start relies on
// this when it uses the audio unchecked.
Components::KaraokeComponent* KaraokeOf(const engine::Handle<Node>& node) {
    const Node* n = node.get();
    return n && n->audioComponent ? n->karaokeComponent : nullptr;
}

}  // namespace

KaraokeAction::~KaraokeAction() {
    if (AudioManager* manager = audioManager_.get(); manager && tagToken_) manager->onChange.Remove(tagToken_);
    // Only a playing action clears the callback, since an idle one may share the component with
    // another action whose callback is set.
    if (Components::KaraokeComponent* karaoke = KaraokeOf(targetNode); karaoke && playing) karaoke->onComplete = nullptr;
}

void KaraokeAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    highlightType = HashtableExtensions::GetString(data, "highlight_type", "fill") == "word"
                        ? Components::KaraokeComponent::HighlightType::Word
                        : Components::KaraokeComponent::HighlightType::Fill;
    tag = HashtableExtensions::GetString(data, "tag");
    Subscribe();
}

void KaraokeAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    if (const auto* other = dynamic_cast<const KaraokeAction*>(&action)) {
        // Copies the settings part alone; playing and the subscription token stay this object's
        // own.
        static_cast<KaraokeActionSettings&>(*this) = *other;
        Subscribe();
    }
}

void KaraokeAction::Subscribe() {
    // A nonzero token means already subscribed, so a second call adds no second listener.
    if (!context || !context->audioManager || tagToken_) return;
    audioManager_ = engine::Handle<AudioManager>(context->audioManager);
    const ActionHandle self = handle();
    tagToken_ = context->audioManager->onChange.Add([self](const std::string& changed, bool on) {
        if (auto* action = static_cast<KaraokeAction*>(self.get())) action->OnTagStateChange(changed, on);
    });
}

bool KaraokeAction::TagOn() const {
    const AudioManager* manager = context ? context->audioManager : nullptr;
    return !manager || manager->Get(tag);
}

void KaraokeAction::StopPlaying() {
    // Flag and callback go before the audio stops, so stopping cannot end in Complete.
    playing = false;
    if (Components::KaraokeComponent* karaoke = KaraokeOf(targetNode)) karaoke->onComplete = nullptr;
    if (Components::AudioComponent* audio = AudioOf(targetNode)) audio->Stop();
}

void KaraokeAction::Start() {
    Scope scope;
    // This action is stopped too when it is in the list, so a restart begins from a stopped state.
    if (scene)
        for (BaseAction* other : scene->allSceneActions)
            if (auto* narration = dynamic_cast<KaraokeAction*>(other); narration && !narration->destroyed())
                narration->StopPlaying();
    if (Components::KaraokeComponent* karaoke = KaraokeOf(targetNode)) {
        Components::AudioComponent* audio = AudioOf(targetNode);
        karaoke->highlightType = highlightType;
        audio->Play(false);
        playing = true;
        const ActionHandle self = handle();
        karaoke->onComplete = [self] {
            auto* action = static_cast<KaraokeAction*>(self.get());
            if (!action || !action->playing) return;
            // Cleared before Complete, so a relation that starts this action again keeps its new
            // true value.
            action->playing = false;
            action->Complete();
        };
        // The narration is started and then held with playing still true, so Unpause or the tag
        // can resume it.
        if (!TagOn() || (scene && scene->IsPaused())) audio->Pause();
    }
    BaseAction::Start();
}

void KaraokeAction::Pause() {
    BaseAction::Pause();
    if (Components::AudioComponent* audio = AudioOf(targetNode); audio && playing) audio->Pause();
}

void KaraokeAction::Unpause() {
    BaseAction::Unpause();
    if (Components::AudioComponent* audio = AudioOf(targetNode); audio && playing && TagOn()) audio->UnPause();
}

void KaraokeAction::OnTagStateChange(const std::string& changedTag, bool value) {
    Components::AudioComponent* audio = AudioOf(targetNode);
    if (!playing || changedTag != tag || !audio) return;
    if (value)
        audio->UnPause();
    else
        audio->Pause();
}

}  // namespace ViziVuzuza::Actions
