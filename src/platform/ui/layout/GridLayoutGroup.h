// GridLayoutGroup: children in cells of one size, filled row by row or column by column from a chosen
// corner, with a fixed column count, a fixed row count, or as many as fit.
#pragma once

#include "platform/ui/layout/LayoutGroup.h"

namespace slg::platform {

class GridLayoutGroup final : public LayoutGroup {
  public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    // At least 1.
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    size_t LayoutSettingsDigest() const override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

    // Registers the class with the reflection registry (run once at start-up).
    struct Reflection {
        static void Register();
    };

  private:
    void SetCellsAlongAxis(int axis);
    int count() const { return std::max(1, constraintCount); }
};

}  // namespace slg::platform
