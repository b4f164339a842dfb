#include "player/components/VideoComponent.h"

namespace ViziVuzuza::Components {

VideoComponent::~VideoComponent() = default;

}  // namespace ViziVuzuza::Components
