/*
 * Holds the settings of a cell grid and routes the layout passes to one shared routine,
 * SetCellsAlongAxis. The setters hand their values to SetProperty, and the .cpp reads the fields
 * afresh on each pass.
 */
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

// Lays children out in cells of one size, filling rows (or columns) from a start corner.
class GridLayoutGroup : public LayoutGroup {
public:
    // The numbers matter: layout takes value % 2 as right and value / 2 as lower, so reordering
    // them would move the start corner.
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner() const { return startCorner_; }
    void SetStartCorner(Corner v) { SetProperty(startCorner_, v); }
    Axis startAxis() const { return startAxis_; }
    void SetStartAxis(Axis v) { SetProperty(startAxis_, v); }
    Vector2 cellSize() const { return cellSize_; }
    void SetCellSize(Vector2 v) { SetProperty(cellSize_, v); }
    Vector2 spacing() const { return spacing_; }
    void SetSpacing(Vector2 v) { SetProperty(spacing_, v); }
    Constraint constraint() const { return constraint_; }
    void SetConstraint(Constraint v) { SetProperty(constraint_, v); }
    int constraintCount() const { return constraintCount_; }
    // Kept at 1 or more because layout divides by it and takes remainders with it; 0 is stored as
    // 1.
    void SetConstraintCount(int v) { SetProperty(constraintCount_, v < 1 ? 1 : v); }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    // Has to follow the horizontal call, which sets the anchors and sizes; this one positions the
    // cells on both axes.
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }
    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<GridLayoutGroup>(*this); }

protected:
    void SetCellsAlongAxis(int axis);
    // Where every cell placement goes; grids that animate override it.
    virtual void PlaceChild(int index, RectTransform* child, int axis, float pos, float size);

    Corner startCorner_ = Corner::UpperLeft;
    Axis startAxis_ = Axis::Horizontal;
    Vector2 cellSize_{100, 100};
    Vector2 spacing_{0, 0};
    Constraint constraint_ = Constraint::Flexible;
    // Columns or rows, depending on the constraint; Flexible ignores it.
    int constraintCount_ = 2;
};

}  // namespace engine
