/*
 * Turns a component key into a live component: a constant table pairs each key with a maker that
 * adds the class to an entity and, for some kinds, a setter that points the owner's shortcut
 * fields at the result. Build finds the row through Find, runs the maker, then the setter, so a
 * setter gets a component that already exists. The setters downcast without a check, so the class
 * named in a row's maker must be the one its setter casts to, or derive from it.
 */
#include "player/ComponentFactory.h"

#include <array>

#include "engine/core/Entity.h"
#include "player/BaseBehaviour.h"
#include "player/components/AudioComponent.h"
#include "player/components/BaseComponent.h"
#include "player/components/ButtonComponent.h"
#include "player/components/AnchorComponent.h"
#include "player/components/CameraComponent.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/GlowMeshComponent.h"
#include "player/components/KaraokeComponent.h"
#include "player/components/MaskComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/PagesPanelComponent.h"
#include "player/components/ParticlesComponent.h"
#include "player/components/ScrollButtonComponent.h"
#include "player/components/ScrollComponent.h"
#include "player/components/SplineComponent.h"
#include "player/components/TapZoneComponent.h"
#include "player/components/TimelineComponent.h"
#include "player/components/UITextComponent.h"
#include "player/components/VelquinPrefabComponent.h"
#include "player/components/VideoComponent.h"
#include "player/minigames/MazeComponent.h"

namespace ViziVuzuza {

namespace {

// Each instantiation is a plain function whose address has the Kind::Maker type, which is what
// lets the table be constexpr. T must derive from BaseComponent, since the new behaviour is
// returned as that base.
template <class T>
Components::BaseComponent* Add(engine::Entity& entity) {
    return entity.AddBehaviour<T>();
}

// The mesh shortcut of every drawable kind, and the face of it the tree drives.
void SetMesh(BaseBehaviour& o, Components::BaseComponent* c) {
    // The cast is unchecked: it compiles for a row of another kind too, but is undefined behaviour
    // unless the component really is a MeshComponent or derives from it.
    auto* mesh = static_cast<Components::MeshComponent*>(c);
    // Both fields are overwritten without looking at their old value, so the last drawable
    // component built on an owner wins. Building "mesh" and then "button" leaves meshComponent and
    // drawable on the button.
    o.meshComponent = mesh;
    o.drawable = mesh;
}

// Kinds join the table as their classes land, each with its maker and shortcut setter:
//   ComponentFactory::Kind{"mesh", &Add<MeshComponent>,
//       [](BaseBehaviour& o, Components::BaseComponent* c) { SetMesh(o, c); }},
constexpr std::array kinds{
    ComponentFactory::Kind{"timeline", &Add<Components::TimelineComponent>, nullptr},
    ComponentFactory::Kind{"glow_mesh", &Add<Components::GlowMeshComponent>, [](BaseBehaviour& o, Components::BaseComponent* c) { SetMesh(o, c); }},
    ComponentFactory::Kind{"ui_text", &Add<Components::UITextComponent>,
                           [](BaseBehaviour& o, Components::BaseComponent* c) { SetMesh(o, c); }},
    ComponentFactory::Kind{"scroll_button", &Add<Components::ScrollButtonComponent>, nullptr},
    ComponentFactory::Kind{"anchor", &Add<Components::AnchorComponent>, nullptr},
    ComponentFactory::Kind{"button", &Add<Components::ButtonComponent>,
                           [](BaseBehaviour& o, Components::BaseComponent* c) {
                               // One object is reached through three fields here: buttonComponent,
                               // meshComponent and drawable. The cast holds because this row's
                               // maker adds a ButtonComponent.
                               o.buttonComponent = static_cast<Components::ButtonComponent*>(c);
                               SetMesh(o, c);
                           }},
    ComponentFactory::Kind{"spline", &Add<Components::SplineComponent>, nullptr},
    ComponentFactory::Kind{"velquin_prefab", &Add<Components::VelquinPrefabComponent>, [](BaseBehaviour& o, Components::BaseComponent* c) { SetMesh(o, c); }},
    ComponentFactory::Kind{"frame_animation", &Add<Components::FrameAnimationComponent>, [](BaseBehaviour& o, Components::BaseComponent* c) { SetMesh(o, c); o.frameAnimationComponent = static_cast<Components::FrameAnimationComponent*>(c); }},
    ComponentFactory::Kind{"maze_component", &Add<Components::MazeComponent>,
                           [](BaseBehaviour& o, Components::BaseComponent* c) { o.mazeComponent = static_cast<Components::MazeComponent*>(c); }},
    ComponentFactory::Kind{"camera", &Add<Components::CameraComponent>,
                           [](BaseBehaviour& o, Components::BaseComponent* c) { o.cameraComponent = static_cast<Components::CameraComponent*>(c); }},
    ComponentFactory::Kind{"mesh", &Add<Components::MeshComponent>,
                           [](BaseBehaviour& o, Components::BaseComponent* c) { SetMesh(o, c); }},
    ComponentFactory::Kind{"video", &Add<Components::VideoComponent>, [](BaseBehaviour& o, Components::BaseComponent* c) { SetMesh(o, c); }},
    ComponentFactory::Kind{"scroll", &Add<Components::ScrollComponent>, [](BaseBehaviour& o, Components::BaseComponent* c) { SetMesh(o, c); }},
    ComponentFactory::Kind{"particles", &Add<Components::ParticlesComponent>, [](BaseBehaviour& o, Components::BaseComponent* c) { SetMesh(o, c); o.particlesComponent = static_cast<Components::ParticlesComponent*>(c); }},
    ComponentFactory::Kind{"audio", &Add<Components::AudioComponent>, [](BaseBehaviour& o, Components::BaseComponent* c) { o.audioComponent = static_cast<Components::AudioComponent*>(c); }},
    ComponentFactory::Kind{"karaoke", &Add<Components::KaraokeComponent>, [](BaseBehaviour& o, Components::BaseComponent* c) { o.karaokeComponent = static_cast<Components::KaraokeComponent*>(c); }},
    ComponentFactory::Kind{"mask", &Add<Components::MaskComponent>, [](BaseBehaviour& o, Components::BaseComponent* c) { o.maskComponent = static_cast<Components::MaskComponent*>(c); }},
    ComponentFactory::Kind{"pages_panel", &Add<Components::PagesPanelComponent>, [](BaseBehaviour& o, Components::BaseComponent* c) { SetMesh(o, c); }},
    ComponentFactory::Kind{"tapzone", &Add<Components::TapZoneComponent>, [](BaseBehaviour& o, Components::BaseComponent* c) { SetMesh(o, c); o.tapZoneComponent = static_cast<Components::TapZoneComponent*>(c); }},
};

}  // namespace

// The span looks into a constant with static storage, so it and the rows behind it stay valid for
// the whole run.
std::span<const ComponentFactory::Kind> ComponentFactory::Kinds() { return kinds; }

// The caller does not own the result; it points into the constant table. Case and length both
// count: "mesh" finds its row, while "Mesh" and "mesh_" give null.
const ComponentFactory::Kind* ComponentFactory::Find(std::string_view key) {
    // Rows are tried in table order and the first match ends the scan, so a second row with the
    // same key would not be reached from here.
    for (const Kind& kind : kinds)
        if (kind.key == key) return &kind;
    return nullptr;
}

// Nothing here looks for an earlier component of the same kind, so a second call with the same key
// runs the maker again and moves the shortcuts to the new result.
Components::BaseComponent* ComponentFactory::Build(BaseBehaviour& owner, std::string_view key) {
    const Kind* kind = Find(key);
    // All refusals come before the maker runs, so a refused key leaves the owner unchanged. The
    // entity is tested because the maker takes it by reference and a null one must not be
    // dereferenced.
    if (!kind || !kind->make || !owner.entity()) return nullptr;
    Components::BaseComponent* component = kind->make(*owner.entity());
    // A kind without a setter is normal: "timeline" and "spline" are built like the others, but
    // the owner gets no field for them, so the returned pointer is what the caller has to reach
    // them by.
    if (component && kind->shortcuts) kind->shortcuts(owner, component);
    return component;
}

}  // namespace ViziVuzuza
