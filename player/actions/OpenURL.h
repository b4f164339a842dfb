#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "player/actions/BaseAction.h"

namespace engine {
class PointerEventData;
}
namespace ViziVuzuza::Components {
class MeshComponent;
}

namespace ViziVuzuza::Actions {

// A tap on the node "object" hands the link "url" (trimmed) to the host, which decides what to do
// with it; then "Start" and "Complete". Listens from Start until StopPlaying. The link itself is
// never written to the log.
class OpenURL : public BaseAction {
public:
    static constexpr float kMaxTapSqrDistance = 600.0f;

    std::string url;
    bool eventAssigned = false;

    ~OpenURL() override;
    void Initialize(const Hashtable& data) override;
    void StopPlaying() override;
    void Start() override;

    void TapEvent(engine::PointerEventData& event);
    void Tap();

private:
    engine::Handle<Components::MeshComponent> attached_;
};

}  // namespace ViziVuzuza::Actions
