#pragma once

#include "player/components/MeshComponent.h"

namespace ViziVuzuza::Components {

// A "video" node: for now a mesh like any other, drawn from its record (the picture a video shows
// before and after playing); the kind exists so books that carry it build without a log line.
class VideoComponent : public MeshComponent {
public:
    ~VideoComponent() override;
};

}  // namespace ViziVuzuza::Components
