/*
 * Turns a book's records into a live tree and puts that tree back to its recorded state.
 * BuildChild creates an entity, links the new object to its parent and calls Initialize, which
 * builds components first and then child nodes, each through BuildChild again, so construction
 * recurses depth first. Reset walks the same tree later, reading the same records, so the data
 * table must stay with the object after building.
 */
#include "player/BaseBehaviour.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/misc/QuaternionExtensions.h"
#include "player/BookContext.h"
#include "player/ComponentFactory.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/components/BaseComponent.h"
#include "player/components/NodeDrawable.h"
#include "player/render/RenderOrderManager.h"

namespace ViziVuzuza {

namespace {

engine::Vector3 ToVector(const DataVector3& v) { return {v.x, v.y, v.z}; }

}  // namespace

BaseBehaviour* BaseBehaviour::BuildChild(const TablePtr& record, std::unique_ptr<BaseBehaviour> child,
                                         std::string_view className, bool startInactive) {
    std::string name = record ? HashtableExtensions::GetString(*record, "name") : std::string();
    // A missing record or an empty name falls back to the class name.
    if (name.empty()) name = className;
    engine::Entity* e = engine::Entity::Create(std::move(name), entity());
    // Precedes the attach, so the behaviour joins an entity that is already inactive; CreateChild
    // asks for this only for Scene.
    if (startInactive) e->SetActive(false);
    BaseBehaviour* c = static_cast<BaseBehaviour*>(e->AttachBehaviour(std::move(child)));

    // All these links must be set before Initialize, which reads data, project and the depth and
    // hands the rest down to the next level.
    c->id = record ? HashtableExtensions::GetInt(*record, "id", 0) : 0;
    c->parent = this;
    c->player = player;
    c->context = context;
    c->project = project;
    if (auto* asScene = dynamic_cast<Scene*>(c))
        c->scene = asScene;
    else if (auto* parentScene = dynamic_cast<Scene*>(this))
        c->scene = parentScene;
    else
        c->scene = scene;
    c->data = record;
    // A node directly under a scene gets 0 + 1 = 1 and its child nodes get 2; anything that is not
    // a Node restarts at 0.
    c->nestingDepth_ = dynamic_cast<Node*>(c) ? nestingDepth_ + 1 : 0;

    c->Initialize();

    // After the subtree: descendants take a shared id before their ancestors do.
    if (project) project->references.TryAdd(c->id, c);
    return c;
}

void BaseBehaviour::Initialize() {
    if (!data) return;
    if (TablePtr table = HashtableExtensions::GetTable(*data, "components")) {
        BuildComponents(*table);
        // Mesh data is large and is not needed once the mesh exists.
        table->Remove("mesh");
    }
    if (ListPtr nodes = HashtableExtensions::GetList(*data, "nodes")) BuildChildNodes(*nodes);
}

void BaseBehaviour::BuildComponents(const Hashtable& table) {
    components.clear();
    components.reserve(table.Count());
    for (const Hashtable::Entry& entry : table) {
        // Null entries are skipped silently, while non-string keys and unknown names are recorded
        // as unknown kinds.
        if (entry.value.IsNull()) continue;
        const std::string* key = entry.key.TryGet<std::string>();
        UnknownKindsLog* unknown = project ? &project->unknownKinds : nullptr;
        if (!key) {
            UnknownKindsLog::Component(unknown, entry.key.ToText());
            continue;
        }
        Components::BaseComponent* component = ComponentFactory::Build(*this, *key);
        if (!component) {
            UnknownKindsLog::Component(unknown, *key);
            continue;
        }
        // Set ahead of the component's Initialize; it stays null when the owner is not a Node.
        component->node = dynamic_cast<Node*>(this);
        component->Initialize(entry.value.AsTable());
        components.push_back(component);
    }
}

void BaseBehaviour::BuildChildNodes(const ArrayList& nodes) {
    children.clear();
    // An object at depth 63 may still have children, at 64; one at depth 64 would need 65, so its
    // whole list is refused.
    if (nestingDepth_ + 1 > MaxNodeDepth) {
        engine::Log::Error("Nodes nested deeper than " + std::to_string(MaxNodeDepth) + " levels refused under " +
                           std::to_string(id));
        return;
    }
    children.reserve(nodes.Count());
    for (size_t i = 0; i < nodes.Count(); ++i) {
        const TablePtr& record = nodes[i].AsTable();
        if (!record) {
            engine::Log::Error("Node record " + std::to_string(i) + " under " + std::to_string(id) +
                               " skipped: not a table");
            continue;
        }
        children.push_back(CreateChild<Node>(record));
    }
}

void BaseBehaviour::SetLocalRotation(const engine::Vector3& degrees) {
    // Keeps the angles as the record gives them, because the entity receives converted ones.
    localRotation_ = degrees;
    transform().SetLocalEulerAngles(
        QuaternionExtensions::ThreeJs2VelquinEuler(degrees, QuaternionExtensions::RotSeq::xyz));
}

void BaseBehaviour::Reset() {
    // Without a record the lookups run on an empty table and yield the defaults: origin, unit
    // scale, no rotation.
    const Hashtable empty;
    const Hashtable& record = data ? *data : empty;
    transform().SetLocalPosition(ToVector(HashtableExtensions::Get<DataVector3>(record, "position", {0, 0, 0})));
    transform().SetLocalScale(ToVector(HashtableExtensions::Get<DataVector3>(record, "scale", {1, 1, 1})));
    SetLocalRotation(ToVector(HashtableExtensions::Get<DataVector3>(record, "rotation", {0, 0, 0})));

    for (Components::BaseComponent* component : components)
        if (component) component->Reset();
    for (BaseBehaviour* child : children)
        if (child) child->Reset();
    if (drawable && context && context->renderOrderManager) context->renderOrderManager->UpdatePosition(drawable);

    // A handle whose copy has already gone yields null and is passed over.
    for (const engine::Handle<BaseBehaviour>& copy : instantiatedChildren)
        if (BaseBehaviour* b = copy.get()) engine::Object::Destroy(b->entity());
    instantiatedChildren.clear();
}

}  // namespace ViziVuzuza
