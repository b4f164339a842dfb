/*
 * Turns a click on a mesh into a link request. Start attaches the listener, TapEvent filters out
 * drags, and Tap passes the link on and fires the relations. The attached mesh is remembered, so
 * StopPlaying removes the listener from the mesh that received it, even if the node's mesh has
 * changed.
 */
#include "player/actions/OpenURL.h"

#include "engine/core/Entity.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/components/MeshComponent.h"

namespace ViziVuzuza::Actions {

namespace {

std::string Trim(const std::string& s) {
    const char* space = " \t\r\n\f\v";
    const size_t first = s.find_first_not_of(space);
    // Text of nothing but whitespace gives an empty string, which Tap does not open.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

OpenURL::~OpenURL() { StopPlaying(); }

void OpenURL::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    url = HashtableExtensions::GetString(data, "url");
}

void OpenURL::Start() {
    // Drops an earlier listener, so a repeated Start does not leave two.
    StopPlaying();
    Node* node = targetNode.get();
    Components::MeshComponent* mesh = node ? node->meshComponent : nullptr;
    if (!mesh) return;
    const ActionHandle self = handle();
    mesh->AddEvent(engine::EventTriggerType::PointerClick, this, [self](engine::PointerEventData& e) {
        if (auto* link = static_cast<OpenURL*>(self.get())) link->TapEvent(e);
    });
    attached_ = mesh;
    eventAssigned = true;
}

void OpenURL::StopPlaying() {
    if (Components::MeshComponent* mesh = attached_.get(); mesh && eventAssigned)
        mesh->RemoveEvent(engine::EventTriggerType::PointerClick, this);
    attached_.reset();
    eventAssigned = false;
}

void OpenURL::TapEvent(engine::PointerEventData& event) {
    engine::Entity* pressed = event.pointerPress.get();
    if (!pressed || !pressed->GetBehaviour<Node>() || event.dragging) return;
    // Compares squared distances: a shift of (20, 10) gives 500 and passes, (20, 15) gives 625 and
    // does not.
    if ((event.pressPosition - event.position).SqrMagnitude() < kMaxTapSqrDistance) Tap();
}

void OpenURL::Tap() {
    // An empty link skips the host, yet both relations below still fire.
    if (const std::string link = Trim(url); !link.empty())
        if (BookContext::Controller* c = controller()) c->OpenURL(link);
    InvokeRelations("Start");
    InvokeRelations("Complete");
}

}  // namespace ViziVuzuza::Actions
