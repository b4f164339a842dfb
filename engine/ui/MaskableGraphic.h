#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

// A graphic that masks above it clip (RectMask2D); switching `maskable` off lets it draw outside.
class MaskableGraphic : public Graphic {
public:
    bool maskable() const { return maskable_; }
    void SetMaskable(bool v);

protected:
    MaskableGraphic() = default;
    MaskableGraphic(const MaskableGraphic& other) = default;

private:
    bool maskable_ = true;
};

}  // namespace engine
