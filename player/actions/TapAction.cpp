/*
 * Start hooks press and click handlers onto the target nodes' meshes; a click that passes as a tap
 * reaches Tap, which plays the sound, floats the text, bounces the node and fires the relations.
 * Sounds and texts are temporary entities below the scene, kept in tempObjects so that StopPlaying
 * can destroy them. Callbacks hold handles rather than pointers, since the action, node or entity
 * may be gone when they run. Tweens on temporary entities are bound to those entities, so stopping
 * by target cancels them before the entity is destroyed.
 */
#include "player/actions/TapAction.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/Font.h"
#include "engine/text/TextMesh.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/AudioManager.h"
#include "player/Node.h"
#include "player/BookContext.h"
#include "player/Scene.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"

namespace ViziVuzuza::Actions {

namespace {

constexpr const DataColor32 kWhite{255, 255, 255, 255};

// The alpha from the data is dropped; the fade in FloatText sets its own.
engine::Color32 Opaque(DataColor32 c) { return engine::Color32(c.r, c.g, c.b, 255); }

// The first of the book's fonts with that name; the engine's default font stands for the book's
// fonts when the host gave none.
std::shared_ptr<engine::Font> FindFont(const BookContext* context, const std::string& name) {
    if (name.empty()) return nullptr;
    // Declared outside the branch because fonts may point at it until the search is over.
    std::vector<std::shared_ptr<engine::Font>> fallback;
    const std::vector<std::shared_ptr<engine::Font>>* fonts = context ? &context->fonts : nullptr;
    if (!fonts || fonts->empty()) {
        fallback.push_back(engine::Font::Default());
        fonts = &fallback;
    }
    for (const std::shared_ptr<engine::Font>& f : *fonts)
        if (f && f->name() == name) return f;
    return nullptr;
}

// Cubed distance from the middle of the viewport (-1..1 across it), keeping the side's sign.
float EdgeWeight(float viewport) {
    // Weak near the middle and steep at the sides: a position of 0.6 gives 0.2 cubed = 0.008, 0.9
    // gives 0.8 cubed = 0.512, and 0.1 gives -0.512.
    const float d = std::fabs(viewport - 0.5f) * 2.0f;
    return std::copysign(d * d * d, viewport - 0.5f);
}

}  // namespace

TapAction::TapAction() = default;

// The sound subscription stays with the asset manager, which outlives the book's actions only
// until the book is closed; its callback holds a handle and does nothing once this is gone.
TapAction::~TapAction() {
    // Handlers are registered under this action's address, so they have to go while it is still
    // valid.
    DetachHandlers();
    if (AudioManager* manager = audioManager(); manager && tagToken_) manager->onChange.Remove(tagToken_);
}

void TapAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    animate = HashtableExtensions::GetBool(data, "animate", false);
    fontName = HashtableExtensions::GetString(data, "font");
    if (const Value* t = data.Get("text"); t && scene) text = scene->GetLocale(*t).value_or("");
    // A string under the current locale replaces the text found above. Without such an entry, or
    // with another type of value there, the earlier text stays.
    if (TablePtr locales = HashtableExtensions::GetTable(data, "locales"); locales && context)
        if (TablePtr entry = HashtableExtensions::GetTable(*locales, context->locale))
            if (const std::string* localized = entry->Get("text") ? entry->Get("text")->TryGet<std::string>() : nullptr)
                text = *localized;
    textSize = HashtableExtensions::GetFloat(data, "text_size", 10.0f);
    strokeSize = HashtableExtensions::GetFloat(data, "stroke_size", 0.0f);
    textColor = Opaque(HashtableExtensions::Get<DataColor32>(data, "text_color", kWhite));
    // Looked up only once the text is final. Without a font Tap floats no text.
    font = !text.empty() ? FindFont(context, fontName) : nullptr;
    strokeColor = Opaque(HashtableExtensions::Get<DataColor32>(data, "stroke_color", kWhite));
    scale = HashtableExtensions::Get<DataVector2>(data, "scale", DataVector2{0.9f, 1.1f});
    audioTag = HashtableExtensions::GetString(data, "tag");
    volume = HashtableExtensions::Get<float>(data, "volume", 1.0f);

    if (TablePtr audio = HashtableExtensions::GetTable(data, "audio"); audio && context && context->assetsManager && scene) {
        const std::string key = HashtableExtensions::GetString(*audio, "key");
        const ActionHandle self = handle();
        // The clip comes through a callback, so audioClip may still be null when a tap arrives;
        // Tap then plays no sound.
        clipSubscription_ = context->assetsManager->Register<engine::AudioClip>(
            scene, key, [self](const std::shared_ptr<engine::AudioClip>& clip) {
                if (auto* tap = static_cast<TapAction*>(self.get())) tap->OnClip(clip);
            });
    }
    if (context && context->audioManager) {
        // Remembered together with the token, as the destructor needs both to unsubscribe.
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
    // A source that already exists gets the new clip at once; otherwise PlaySound sets it on the
    // next tap.
    if (engine::AudioSource* source = audioSource.get()) source->SetClip(clip);
}

void TapAction::Start() {
    // Clearing first keeps a repeated Start from attaching the handlers twice and removes what
    // earlier taps left behind.
    StopPlaying();
    AttachHandlers();
}

// Unlike StopPlaying, this leaves a running sound and floating texts to finish, because their
// tweens are bound to their own entities and not to the action.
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
        // A text that has faded out was destroyed by its own tween, so its handle may give null.
        if (!entity) continue;
        // Stopped before the entity goes, so that no move, fade or sound timer bound to it is left
        // running.
        Tween::Stop(Tween::TargetRef(entity));
        engine::Object::Destroy(entity);
    }
    tempObjects.clear();
    // The sound's entity was in tempObjects and is destroyed with the rest; the next PlaySound
    // creates a new one.
    audioSource.reset();
}

void TapAction::AttachHandlers() {
    const ActionHandle self = handle();
    for (const engine::Handle<Node>& target : targetNodes) {
        Node* node = target.get();
        Components::MeshComponent* mesh = node ? node->meshComponent : nullptr;
        // A node without a mesh component gets no handlers and cannot be tapped through this
        // action.
        if (!mesh) continue;
        mesh->AddEvent(engine::EventTriggerType::PointerDown, this, [self](engine::PointerEventData& e) {
            if (auto* tap = static_cast<TapAction*>(self.get())) tap->DownEvent(e);
        });
        mesh->AddEvent(engine::EventTriggerType::PointerClick, this, [self](engine::PointerEventData& e) {
            if (auto* tap = static_cast<TapAction*>(self.get())) tap->TapEvent(e);
        });
        // The mesh itself is remembered, so detaching works even if targetNodes or a node's
        // meshComponent has changed since.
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
    // The first handler to see a press uses it up, so of several tap actions on one mesh one fires
    // "MouseDown". TapEvent does not look at this flag.
    if (event.used()) return;
    event.Use();
    InvokeRelations("MouseDown");
}

void TapAction::TapEvent(engine::PointerEventData& event) {
    // The node comes from the entity that was pressed, not from the one under the pointer at
    // release.
    engine::Entity* pressed = event.pointerPress.get();
    Node* node = pressed ? pressed->GetBehaviour<Node>() : nullptr;
    if (!node || event.dragging) return;
    // Squares are compared, which saves the root. The press must end less than the limit away from
    // where it began, even if no drag was reported.
    if ((event.pressPosition - event.position).SqrMagnitude() < kMaxTapSqrDistance)
        Tap(node, event.pointerCurrentRaycast.worldPosition);
}

void TapAction::Tap(Node* node, const engine::Vector3& p) {
    if (!node || (scene && scene->paused)) return;
    // A node that is still bouncing takes no further tap. Otherwise Bounce would read a
    // half-changed scale and later restore that as the node's size.
    if (Tween::IsRunning(Tween::TargetRef(node), BounceTag())) return;
    if (audioClip && TagOn()) PlaySound();
    if (!text.empty() && font) FloatText(node, p);
    if (animate) {
        // With the animation, "Complete" comes from the tween's OnComplete, so it must not be
        // fired here as well.
        Bounce(node);
        InvokeRelations("Start");
        return;
    }
    InvokeRelations("Start");
    InvokeRelations("Complete");
}

engine::Entity* TapAction::FloatText(Node* node, const engine::Vector3& p) {
    if (!scene || !scene->entity() || !node->entity()) return nullptr;
    // A random sideways shift of up to 1, used again in the move's target so that the drift is
    // measured from where the text really starts.
    const float r = engine::Random::Range(-1.0f, 1.0f);
    engine::Entity* object = engine::Entity::Create("tap-text-" + node->entity()->name, scene->entity());
    object->layer = node->entity()->layer;
    tempObjects.emplace_back(object);
    object->transform().SetPosition(engine::Vector3(p.x + r, p.y + 0.5f, p.z));
    object->transform().SetLocalScale(engine::Vector3(1, 1, 1));

    const bool flat = scene->type != Scene::Type::Scene3D;
    auto* mesh = object->AddBehaviour<engine::TextMesh>();
    mesh->SetFont(font);
    mesh->SetText(text);
    mesh->SetCharacterSize(0.125f);
    // A text size of 10 gives 15 in a flat scene and 30 in a 3D one.
    mesh->SetFontSize(static_cast<int>(textSize * 1.5f * (flat ? 1.0f : 2.0f)));
    mesh->SetAlignment(engine::TextMesh::Alignment::Center);
    mesh->SetAnchor(engine::TextAnchor::MiddleCenter);
    mesh->SetColor(engine::Color(textColor));
    mesh->SetFontStyle(engine::FontStyle::Normal);
    if (engine::MeshRenderer* renderer = mesh->renderer()) {
        renderer->SetSharedMaterial(font->material());
        renderer->SetSortingOrder(32767);
    }
    std::vector<engine::Handle<engine::TextMesh>> outlines;
    if (strokeSize > 0) {
        // Eight copies round the text, one step below it in the drawing order, make its outline.
        const float d = strokeSize / 25.0f;
        for (int k = 0; k < 8; ++k) {
            // The copies stand 45 degrees apart on a circle of radius d. A stroke size of 5 gives
            // d = 0.2, so the first is at (0.2, 0) and the second near (0.14, 0.14). As children
            // of the text they move, scale and go with it.
            const float a = static_cast<float>(k) * 2.0f * engine::Mathf::PI / 8.0f;
            engine::Entity* copy = engine::Entity::Create("Outline", object);
            copy->layer = object->layer;
            copy->transform().SetLocalPosition(engine::Vector3(d * std::cos(a), d * std::sin(a), 0));
            auto* outline = copy->AddBehaviour<engine::TextMesh>();
            outline->SetFont(font);
            outline->SetText(text);
            outline->SetCharacterSize(mesh->characterSize());
            outline->SetFontSize(mesh->fontSize());
            outline->SetAlignment(mesh->alignment());
            outline->SetAnchor(mesh->anchor());
            outline->SetColor(engine::Color(strokeColor));
            if (engine::MeshRenderer* renderer = outline->renderer()) {
                renderer->SetSharedMaterial(font->material());
                renderer->SetSortingOrder(32766);
            }
            outlines.emplace_back(outline);
        }
    }

    // Taps near a side drift towards the middle; taps high on the screen sink, others rise.
    float e = 0, lo = 1, hi = 1;
    // Without a camera these defaults stay: no pull to the middle, a random drift of up to 3.5
    // either way, and the text sinks.
    bool up = false;
    if (scene->sceneCamera && scene->sceneCamera->renderCamera) {
        const engine::Vector3 v = scene->sceneCamera->renderCamera->WorldToViewportPoint(p);
        // At 0.9 across the screen e is 0.512, so lo is 0 and hi 0.512. The random part then lies
        // between -1.792 and 0 and the pull is -1.536, so the text moves left by 1.536 to 3.328.
        // In the middle both parts are 0.
        e = EdgeWeight(v.x);
        const float f = EdgeWeight(v.y);
        lo = std::fabs(std::clamp(e, -1.0f, 0.0f));
        hi = std::fabs(std::clamp(e, 0.0f, 1.0f));
        // The cube passes 0.25 at about 0.63, so texts rise for taps below roughly 0.815 of the
        // screen height and sink above it.
        up = std::fabs(std::clamp(f, 0.0f, 1.0f)) < 0.25f;
    }
    const float h = engine::Random::Range(-3.5f * hi, 3.5f * lo);
    // Adding 5 below gives a vertical distance between 2.25 and 4.25.
    const float w = engine::Random::Range(-2.75f, -0.75f);
    const std::vector<std::string> tags = {scene->tweenSceneTag};
    Tween::Scale(Tween::TargetRef(object), 0.75f)->To(2.0f, 2.0f)->Tags(tags)->Start();
    Tween::Move(Tween::TargetRef(object), 0.75f)
        ->To(p.x + r + h - 3 * e, p.y + 0.5f + (up ? w + 5 : -(w + 5)), p.z)
        ->Local()
        ->Tags(tags)
        ->Start();
    const ActionHandle self = handle();
    const engine::Handle<engine::Entity> floating(object);
    const engine::Handle<engine::TextMesh> textMesh(mesh);
    const engine::Color base(textColor), stroke(strokeColor);
    // The fade starts when the move's 0.75 s are over and lasts 1.25 s, so a text lives for about
    // 2 s.
    Tween::Delay(0.75f, [self, floating, textMesh, outlines, base, stroke, tags] {
        if (!floating.get()) return;
        Tween::Value(1.25f)
            ->From(1.0f)
            ->To(0.0f)
            ->Ease(Tween::EaseType::linear)
            ->Target(Tween::TargetRef(floating.get()))
            ->Tags(tags)
            ->OnUpdate([textMesh, outlines, base, stroke](float value) {
                // At a value of 0.75 the text has alpha 0.75 and the outline 0.5; at 0.5 the
                // outline has reached 0.
                if (engine::TextMesh* t = textMesh.get()) t->SetColor(engine::Color(base.r, base.g, base.b, value));
                // The outline is gone by the time the text is half faded.
                const float a = 1.0f - std::clamp((1.0f - value) * 2.0f, 0.0f, 1.0f);
                for (const auto& o : outlines)
                    if (engine::TextMesh* m = o.get()) m->SetColor(engine::Color(stroke.r, stroke.g, stroke.b, a));
            })
            ->OnComplete([self, floating] {
                // The entry is erased before the entity is destroyed, because the comparison needs
                // both handles to still lead to it.
                if (auto* tap = static_cast<TapAction*>(self.get()))
                    std::erase_if(tap->tempObjects, [&](const engine::Handle<engine::Entity>& h) {
                        return h.get() == floating.get();
                    });
                if (engine::Entity* gone = floating.get()) engine::Object::Destroy(gone);
            })
            ->Start();
    })
        ->Target(Tween::TargetRef(object))
        ->Start();
    return object;
}

void TapAction::PlaySound() {
    engine::AudioSource* source = audioSource.get();
    if (source) {
        // One source serves all taps of this action, so a new tap restarts the sound instead of
        // laying a second one over it.
        source->Stop();
    } else {
        if (!scene || !scene->entity()) return;
        engine::Entity* object = engine::Entity::Create("audio", scene->entity());
        source = object->AddBehaviour<engine::AudioSource>();
        // Keeps the source from starting by itself before its clip and volume are set.
        source->playOnAwake = false;
        audioSource = source;
        tempObjects.emplace_back(object);
    }
    source->SetClip(audioClip);
    // A reused source may still be muted from a pause or a tag switched off earlier.
    source->SetMute(false);
    source->SetVolume(volume * SoundEffectsVolume());
    source->Play();
    audioIsPlaying = true;

    engine::Entity* object = source->entity();
    // The timer of the previous play would otherwise clear audioIsPlaying in the middle of the
    // restarted sound.
    Tween::Stop(Tween::TargetRef(object));
    const ActionHandle self = handle();
    auto wait = Tween::Delay(audioClip->length(), [self] {
        if (auto* tap = static_cast<TapAction*>(self.get())) tap->audioIsPlaying = false;
    });
    // Real time keeps the timer in step with the clip's length whatever the time scale. Bound to
    // the sound's entity, it is cancelled when StopPlaying clears that entity.
    wait->RealTime()->Target(Tween::TargetRef(object));
    if (scene) wait->Tags({scene->tweenSceneTag});
    wait->Start();
}

void TapAction::Bounce(Node* node) {
    // A scale tween already running on the node (a transform action's) waits for the bounce.
    std::shared_ptr<Tween::Base> held;
    engine::Transform* transform = &node->entity()->transform();
    Tween::Iterate(nullptr, [&](const std::shared_ptr<Tween::Base>& t) {
        // Only scale tweens on this transform are held; a move or another kind of tween goes on
        // during the bounce.
        if (t->transform.get() == transform && dynamic_cast<Tween::TweenScale*>(t.get())) {
            t->Pause();
            held = t;
        }
    });
    // Read after the other scale tween is paused. With a scale of 0.9 and 1.1, a node at (2, 2)
    // goes to (1.8, 2.2) and back.
    const engine::Vector3 v = transform->localScale();
    const engine::Handle<Node> bounced(node);
    const ActionHandle self = handle();
    // BounceTag is the tag Tap looks for to refuse a tap during the bounce.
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
            // Puts back the scale read before the bounce, free of rounding, and only then lets the
            // held tween go on, since both write the same value.
            if (Node* n = bounced.get()) n->entity()->transform().SetLocalScale(v);
            if (held) held->Unpause();
        })
        ->Start();
}

void TapAction::Pause() {
    BaseAction::Pause();
    // Muted rather than stopped, so Unpause only has to lift the mute.
    if (engine::AudioSource* source = audioSource.get(); source && audioIsPlaying) source->SetMute(true);
}

void TapAction::Unpause() {
    BaseAction::Unpause();
    // The tag may have been switched off during the pause; the sound then stays muted.
    if (engine::AudioSource* source = audioSource.get(); source && audioIsPlaying && TagOn()) source->SetMute(false);
}

// Acts on a sound that is already playing; whether the next tap sounds is decided by TagOn.
void TapAction::OnTagStateChange(const std::string& tag, bool on) {
    // Tags are one tag however they are written, as the audio channels keep them.
    if (engine::AudioSource* source = audioSource.get();
        source && audioIsPlaying && AudioManager::Normalize(tag) == AudioManager::Normalize(audioTag))
        source->SetMute(!on);
}

bool TapAction::TagOn() const {
    const AudioManager* manager = audioManager();
    // Without an audio manager the tag counts as on, and SoundEffectsVolume gives full volume.
    return !manager || manager->Get(audioTag);
}

float TapAction::SoundEffectsVolume() const {
    const AudioManager* manager = audioManager();
    return manager ? manager->soundfxVolume : 1.0f;
}

}  // namespace ViziVuzuza::Actions
