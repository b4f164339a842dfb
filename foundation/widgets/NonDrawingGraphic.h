/*
 * Both dirty notifications do nothing and populating the mesh only clears it, so this class adds
 * no geometry, while the rest of its behaviour comes from the base graphic.
 */
#pragma once

#include "engine/ui/Graphic.h"

// Takes pointer hits over its rectangle and draws nothing.
class NonDrawingGraphic : public engine::Graphic {
public:
    NonDrawingGraphic() = default;
    void SetMaterialDirty() override {}
    void SetVerticesDirty() override {}
    std::unique_ptr<engine::Behaviour> Clone() const override {
        return std::unique_ptr<engine::Behaviour>(new NonDrawingGraphic(*this));
    }

protected:
    NonDrawingGraphic(const NonDrawingGraphic& other) = default;
    void OnPopulateMesh(engine::VertexHelper& vh) override { vh.Clear(); }
};
