#include "player/actions/TapAction.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/AudioManager.h"
#include "player/Node.h"
#include "player/BookContext.h"
#include "player/Scene.h"
#include "player/components/MeshComponent.h"

namespace ViziVuzuza::Actions {

namespace {

constexpr const DataColor32 kWhite{255, 255, 255, 255};

engine::Color32 Opaque(DataColor32 c) { return engine::Color32(c.r, c.g, c.b, 255); }

}  // namespace

TapAction::TapAction() = default;

// The sound subscription stays with the asset manager, which outlives the book's actions only
// until the book is closed; its callback holds a handle and does nothing once this is gone.
TapAction::~TapAction() {
    DetachHandlers();
    if (AudioManager* manager = audioManager(); manager && tagToken_) manager->onChange.Remove(tagToken_);
}

void TapAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    animate = HashtableExtensions::GetBool(data, "animate", false);
    fontName = HashtableExtensions::GetString(data, "font");
    if (const Value* t = data.Get("text"); t && scene) text = scene->GetLocale(*t).value_or("");
    if (TablePtr locales = HashtableExtensions::GetTable(data, "locales"); locales && context)
        if (TablePtr entry = HashtableExtensions::GetTable(*locales, context->locale))
            if (const std::string* localized = entry->Get("text") ? entry->Get("text")->TryGet<std::string>() : nullptr)
                text = *localized;
    textSize = HashtableExtensions::GetFloat(data, "text_size", 10.0f);
    strokeSize = HashtableExtensions::GetFloat(data, "stroke_size", 0.0f);
    textColor = Opaque(HashtableExtensions::Get<DataColor32>(data, "text_color", kWhite));
    strokeColor = Opaque(HashtableExtensions::Get<DataColor32>(data, "stroke_color", kWhite));
    scale = HashtableExtensions::Get<DataVector2>(data, "scale", DataVector2{0.9f, 1.1f});
    audioTag = HashtableExtensions::GetString(data, "tag");
    volume = HashtableExtensions::Get<float>(data, "volume", 1.0f);

    if (TablePtr audio = HashtableExtensions::GetTable(data, "audio"); audio && context && context->assetsManager && scene) {
        const std::string key = HashtableExtensions::GetString(*audio, "key");
        const ActionHandle self = handle();
        clipSubscription_ = context->assetsManager->Register<engine::AudioClip>(
            scene, key, [self](const std::shared_ptr<engine::AudioClip>& clip) {
                if (auto* tap = static_cast<TapAction*>(self.get())) tap->OnClip(clip);
            });
    }
    if (context && context->audioManager) {
        audioManager_ = context->audioManager;
        const ActionHandle self = handle();
        tagToken_ = context->audioManager->onChange.Add([self](const std::string& tag, bool on) {
            if (auto* tap = static_cast<TapAction*>(self.get())) tap->OnTagStateChange(tag, on);
        });
    }
}

void TapAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    if (const auto* other = dynamic_cast<const TapAction*>(&action)) static_cast<TapActionSettings&>(*this) = *other;
}

void TapAction::OnClip(const std::shared_ptr<engine::AudioClip>& clip) {
    audioClip = clip;
    if (engine::AudioSource* source = audioSource.get()) source->SetClip(clip);
}

void TapAction::Start() {
    StopPlaying();
    AttachHandlers();
}

void TapAction::Stop() {
    DetachHandlers();
    Tween::Stop(Tween::TargetRef(this));
    InvokeRelations("Stop");
}

void TapAction::StopPlaying() {
    DetachHandlers();
    Tween::Stop(Tween::TargetRef(this));
    audioIsPlaying = false;
    for (const engine::Handle<engine::Entity>& object : tempObjects) {
        engine::Entity* entity = object.get();
        if (!entity) continue;
        Tween::Stop(Tween::TargetRef(entity));
        engine::Object::Destroy(entity);
    }
    tempObjects.clear();
    audioSource.reset();
}

void TapAction::AttachHandlers() {
    const ActionHandle self = handle();
    for (const engine::Handle<Node>& target : targetNodes) {
        Node* node = target.get();
        Components::MeshComponent* mesh = node ? node->meshComponent : nullptr;
        if (!mesh) continue;
        mesh->AddEvent(engine::EventTriggerType::PointerDown, this, [self](engine::PointerEventData& e) {
            if (auto* tap = static_cast<TapAction*>(self.get())) tap->DownEvent(e);
        });
        mesh->AddEvent(engine::EventTriggerType::PointerClick, this, [self](engine::PointerEventData& e) {
            if (auto* tap = static_cast<TapAction*>(self.get())) tap->TapEvent(e);
        });
        attached_.emplace_back(mesh);
    }
    eventAssigned = true;
}

void TapAction::DetachHandlers() {
    for (const engine::Handle<Components::MeshComponent>& handle : attached_) {
        if (Components::MeshComponent* mesh = handle.get()) {
            mesh->RemoveEvent(engine::EventTriggerType::PointerDown, this);
            mesh->RemoveEvent(engine::EventTriggerType::PointerClick, this);
        }
    }
    attached_.clear();
    eventAssigned = false;
}

void TapAction::DownEvent(engine::PointerEventData& event) {
    if (event.used()) return;
    event.Use();
    InvokeRelations("MouseDown");
}

void TapAction::TapEvent(engine::PointerEventData& event) {
    engine::Entity* pressed = event.pointerPress.get();
    Node* node = pressed ? pressed->GetBehaviour<Node>() : nullptr;
    if (!node || event.dragging) return;
    if ((event.pressPosition - event.position).SqrMagnitude() < kMaxTapSqrDistance)
        Tap(node, event.pointerCurrentRaycast.worldPosition);
}

void TapAction::Tap(Node* node, const engine::Vector3& p) {
    (void)p;  // where floating text would rise from
    if (!node || (scene && scene->paused)) return;
    if (Tween::IsRunning(Tween::TargetRef(node), BounceTag())) return;
    if (audioClip && TagOn()) PlaySound();
    if (animate) {
        Bounce(node);
        InvokeRelations("Start");
        return;
    }
    InvokeRelations("Start");
    InvokeRelations("Complete");
}

void TapAction::PlaySound() {
    engine::AudioSource* source = audioSource.get();
    if (source) {
        source->Stop();
    } else {
        if (!scene || !scene->entity()) return;
        engine::Entity* object = engine::Entity::Create("audio", scene->entity());
        source = object->AddBehaviour<engine::AudioSource>();
        source->playOnAwake = false;
        audioSource = source;
        tempObjects.emplace_back(object);
    }
    source->SetClip(audioClip);
    source->SetMute(false);
    source->SetVolume(volume * SoundEffectsVolume());
    source->Play();
    audioIsPlaying = true;

    engine::Entity* object = source->entity();
    Tween::Stop(Tween::TargetRef(object));
    const ActionHandle self = handle();
    auto wait = Tween::Delay(audioClip->length(), [self] {
        if (auto* tap = static_cast<TapAction*>(self.get())) tap->audioIsPlaying = false;
    });
    wait->RealTime()->Target(Tween::TargetRef(object));
    if (scene) wait->Tags({scene->tweenSceneTag});
    wait->Start();
}

void TapAction::Bounce(Node* node) {
    // A scale tween already running on the node (a transform action's) waits for the bounce.
    std::shared_ptr<Tween::Base> held;
    engine::Transform* transform = &node->entity()->transform();
    Tween::Iterate(nullptr, [&](const std::shared_ptr<Tween::Base>& t) {
        if (t->transform.get() == transform && dynamic_cast<Tween::TweenScale*>(t.get())) {
            t->Pause();
            held = t;
        }
    });
    const engine::Vector3 v = transform->localScale();
    const engine::Handle<Node> bounced(node);
    const ActionHandle self = handle();
    std::vector<std::string> tags{kBounceTag, BounceTag()};
    if (scene) tags.push_back(scene->tweenSceneTag);
    Tween::Scale(Tween::TargetRef(node), time)
        ->To(scale.x * v.x, scale.y * v.y)
        ->SetPingPong(true)
        ->Tags(std::move(tags))
        ->OnComplete([self] {
            if (BaseAction* tap = self.get()) tap->InvokeRelations("Complete");
        })
        ->OnFinal([bounced, v, held] {
            if (Node* n = bounced.get()) n->entity()->transform().SetLocalScale(v);
            if (held) held->Unpause();
        })
        ->Start();
}

void TapAction::Pause() {
    BaseAction::Pause();
    if (engine::AudioSource* source = audioSource.get(); source && audioIsPlaying) source->SetMute(true);
}

void TapAction::Unpause() {
    BaseAction::Unpause();
    if (engine::AudioSource* source = audioSource.get(); source && audioIsPlaying && TagOn()) source->SetMute(false);
}

void TapAction::OnTagStateChange(const std::string& tag, bool on) {
    // Tags are one tag however they are written, as the audio channels keep them.
    if (engine::AudioSource* source = audioSource.get();
        source && audioIsPlaying && AudioManager::Normalize(tag) == AudioManager::Normalize(audioTag))
        source->SetMute(!on);
}

bool TapAction::TagOn() const {
    const AudioManager* manager = audioManager();
    return !manager || manager->Get(audioTag);
}

float TapAction::SoundEffectsVolume() const {
    const AudioManager* manager = audioManager();
    return manager ? manager->soundfxVolume : 1.0f;
}

}  // namespace ViziVuzuza::Actions
