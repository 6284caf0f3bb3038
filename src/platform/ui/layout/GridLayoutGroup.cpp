// GridLayoutGroup: cell counts and cell placement.
#include "platform/ui/layout/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"

namespace slg::platform {

// Reports how much room a grid of equal cells needs, then turns each child's index into a column
// and row. Width comes first: the flexible row count is worked out from the rectangle's current
// width, so the horizontal layout has to be applied before the vertical input is calculated.
// Placement is split too, with the horizontal pass setting only anchors and sizes and the vertical
// pass positioning children on both axes.
void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int children = static_cast<int>(rectChildren().size());
    int minColumns = 0;
    int preferredColumns = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = count();
    } else if (constraint == Constraint::FixedRowCount) {
        // The small subtraction stops a rounding error from adding a column: 6 children in 3 rows
        // give 1.999, so 2 columns, while 7 give 2.332, so 3.
        minColumns = preferredColumns =
            Mathf::CeilToInt(static_cast<float>(children) / static_cast<float>(count()) - 0.001f);
    } else {
        // A flexible grid can shrink to one column but prefers a roughly square block: 10 children
        // have a root of about 3.16, so 4 columns.
        minColumns = 1;
        preferredColumns = Mathf::CeilToInt(std::sqrt(static_cast<float>(children)));
    }
    const float pad = static_cast<float>(padding_.horizontal());
    // Every column brings a gap, so one gap is taken off again: 3 columns of 100 with spacing 10
    // need 330 - 10 = 320 plus padding. The flexible size of -1 means no opinion.
    SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * static_cast<float>(minColumns) - spacing.x,
                          pad + (cellSize.x + spacing.x) * static_cast<float>(preferredColumns) - spacing.x,
                          -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int children = static_cast<int>(rectChildren().size());
    int minRows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = Mathf::CeilToInt(static_cast<float>(children) / static_cast<float>(count()) - 0.001f);
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = count();
    } else {
        const float width = rectTransform()->rect().width;
        // One spacing is added because n cells have n - 1 gaps: 320 wide with cells of 100 and
        // spacing 10 gives 330 / 110 = 3, where 320 / 110 would lose a column. The lower limit of
        // 1 keeps the next division away from zero.
        const int cellCountX = std::max(
            1, Mathf::FloorToInt((width - static_cast<float>(padding_.horizontal()) + spacing.x + 0.001f) /
                                 (cellSize.x + spacing.x)));
        minRows = Mathf::CeilToInt(static_cast<float>(children) / static_cast<float>(cellCountX));
    }
    const float space = static_cast<float>(padding_.vertical()) +
                        (cellSize.y + spacing.y) * static_cast<float>(minRows) - spacing.y;
    SetLayoutInputForAxis(space, space, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = rectChildren();
    const int n = static_cast<int>(children.size());
    if (axis == 0) {
        // Sizes are set on the horizontal pass; positions need both axes and wait for the vertical one.
        for (RectTransform* child : children) {
            // With both anchors on the parent's top-left point, the size delta is the child's
            // whole size, so it becomes exactly cellSize.
            child->SetAnchorMin({0.0f, 1.0f});
            child->SetAnchorMax({0.0f, 1.0f});
            child->SetSizeDelta(cellSize);
        }
        return;
    }
    const Rect rect = rectTransform()->rect();
    int cellCountX = 1;
    int cellCountY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = count();
        // Integer division rounded up: 7 children in 3 columns give 2 + 1 = 3 rows. With no more
        // children than columns, the single row set above stands.
        if (n > cellCountX) cellCountY = n / cellCountX + (n % cellCountX > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = count();
        if (n > cellCountY) cellCountX = n / cellCountY + (n % cellCountY > 0 ? 1 : 0);
    } else {
        // When cell plus spacing is zero or less, any number of cells fits and the division would
        // be meaningless, so the count becomes INT_MAX and the clamps below cut it down to the
        // children present.
        cellCountX =
            cellSize.x + spacing.x <= 0.0f
                ? INT_MAX
                : std::max(1, Mathf::FloorToInt((rect.width - static_cast<float>(padding_.horizontal()) +
                                                 spacing.x + 0.001f) /
                                                (cellSize.x + spacing.x)));
        cellCountY =
            cellSize.y + spacing.y <= 0.0f
                ? INT_MAX
                : std::max(1, Mathf::FloorToInt((rect.height - static_cast<float>(padding_.vertical()) +
                                                 spacing.y + 0.001f) /
                                                (cellSize.y + spacing.y)));
    }
    // Decodes the corner from its enum value: the remainder selects right, the quotient selects
    // lower, so LowerRight (3) gives 1 and 1. Renumbering Corner would break this.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis = 0;
    int actualX = 0;
    int actualY = 0;
    if (startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Counts only occupied cells, so alignment moves the visible block: 3 children with room
        // for 5 columns use 3 columns and 1 row. The inner max keeps the clamp's upper bound at 1
        // or more when there are no children.
        actualX = std::clamp(cellCountX, 1, std::max(1, n));
        actualY = std::clamp(
            cellCountY, 1,
            std::max(1, Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, std::max(1, n));
        actualX = std::clamp(
            cellCountX, 1,
            std::max(1, Mathf::CeilToInt(static_cast<float>(n) / static_cast<float>(cellsPerMainAxis))));
    }
    const Vector2 required(
        static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
        static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y);
    const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        // With 3 cells per row, index 3 lands in column 0 of row 1; starting from the right, the
        // flip below moves it to column 3 - 1 - 0 = 2.
        int x = startAxis == Axis::Horizontal ? i % cellsPerMainAxis : i / cellsPerMainAxis;
        int y = startAxis == Axis::Horizontal ? i / cellsPerMainAxis : i % cellsPerMainAxis;
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(children[static_cast<size_t>(i)], 0,
                          start.x + (cellSize.x + spacing.x) * static_cast<float>(x), cellSize.x);
        SetChildAlongAxis(children[static_cast<size_t>(i)], 1,
                          start.y + (cellSize.y + spacing.y) * static_cast<float>(y), cellSize.y);
    }
}

void GridLayoutGroup::Reflection::Register() {
    Reflect::Enum<Corner>("GridLayoutGroup.Corner")
        .Value("UpperLeft", Corner::UpperLeft)
        .Value("UpperRight", Corner::UpperRight)
        .Value("LowerLeft", Corner::LowerLeft)
        .Value("LowerRight", Corner::LowerRight);
    Reflect::Enum<Axis>("GridLayoutGroup.Axis")
        .Value("Horizontal", Axis::Horizontal)
        .Value("Vertical", Axis::Vertical);
    Reflect::Enum<Constraint>("GridLayoutGroup.Constraint")
        .Value("Flexible", Constraint::Flexible)
        .Value("FixedColumnCount", Constraint::FixedColumnCount)
        .Value("FixedRowCount", Constraint::FixedRowCount);
    // Fields bind straight to the members, so writing one runs no setter. A constraintCount below
    // 1 is stored as given and raised to 1 by count() when the grid reads it.
    Reflect::Class<GridLayoutGroup>("GridLayoutGroup")
        .Base<LayoutGroup>()
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

}  // namespace slg::platform
