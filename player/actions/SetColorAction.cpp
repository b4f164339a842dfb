/*
 * Start copies the loaded colour into a static member shared by all instances.
 */
#include "player/actions/SetColorAction.h"

#include "foundation/data/HashtableExtensions.h"

namespace ViziVuzuza::Actions {

void SetColorAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    const DataColor32 c = HashtableExtensions::Get<DataColor32>(data, "color", DataColor32{255, 255, 255, 255});
    color = engine::Color32(c.r, c.g, c.b, c.a);
}

void SetColorAction::Start() {
    InvokeRelations("Start");
    // Written between the two calls, so "Start" relations still see the previous colour and
    // "Complete" relations the new one.
    selectedColor = color;
    Complete();
}

}  // namespace ViziVuzuza::Actions
