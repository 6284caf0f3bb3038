// ListView: lengths, the live range, re-layout after a length change, deletion and scrolling.
#include "ui/ListView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/ListLayout.h"
#include "ui/LiveInstances.h"

namespace slg {

using namespace platform;

namespace {

// Turns a scroll offset into a range of item indices and keeps cells alive for that range.
// InitTableView sets direction, interval and lengths and creates the first cells; later scroll
// events run through CalCellIndex to ComputeRange and Relayout. The length vector and both trees
// have to change together, since positions and totals come from one tree and item counts, unless
// the interval is negative, from the other. For lengths 100, 0, 50 and interval 10, the room sums
// run 110, 110, 170 and the walk sums 110, 120, 180.
double Room(float length, float interval) {
    return length > 0.0f ? static_cast<double>(length) + interval : 0.0;
}

double Walk(float length, float interval) {
    return static_cast<double>(std::max(length, 0.0f)) + interval;
}

}  // namespace

ListView::ListView() {
    LiveInstances<ListView>::Add(this);
}

// LiveInstances holds raw pointers, so an object left in its list would dangle at the next
// ForEach.
ListView::~ListView() {
    LiveInstances<ListView>::Remove(this);
}

// Runs on every InitTableView; the flag keeps a second run from adding another handler.
void ListView::ConnectScrollEvent() {
    ListLayout::ConnectScrollEventOnce(*this, m_scrollRect.get(), scrollEventConnected_);
}

// The size map only grows: lengths of items past a smaller count are kept for when it grows again.
void ListView::ResizeLengths(int count) {
    const size_t n = static_cast<size_t>(std::max(0, count));
    // The trees are rebuilt only on growth, so a caller that changes lengths without growing the
    // vector has to update them itself.
    if (n <= m_cellSizeMap.size()) return;
    m_cellSizeMap.resize(n, m_cellDefaultSize);
    RebuildTrees();
}

void ListView::RebuildTrees() {
    const size_t n = m_cellSizeMap.size();
    std::vector<double> room(n), walk(n);
    for (size_t k = 0; k < n; ++k) {
        room[k] = Room(m_cellSizeMap[k], m_cellInterval);
        walk[k] = Walk(m_cellSizeMap[k], m_cellInterval);
    }
    room_.Build(room);
    walk_.Build(walk);
}

// The index must already lie inside the length vector; nothing here checks it.
void ListView::SetLength(int index, float length) {
    m_cellSizeMap[static_cast<size_t>(index)] = length;
    room_.Set(static_cast<size_t>(index), Room(length, m_cellInterval));
    walk_.Set(static_cast<size_t>(index), Walk(length, m_cellInterval));
}

float ListView::cellSize(int index) const {
    if (index < 0 || index >= static_cast<int>(m_cellSizeMap.size())) return m_cellDefaultSize;
    return m_cellSizeMap[static_cast<size_t>(index)];
}

float ListView::GetTotalSize(int cellIndex) const {
    // An index below 0 gives 0 and one past the count gives the whole length. The count is part of
    // the limit because the tree may still hold items beyond it.
    const int i = std::clamp(cellIndex, 0, std::min(m_totalCellCount, static_cast<int>(room_.size())));
    return static_cast<float>(room_.Prefix(static_cast<size_t>(i)));
}

int ListView::GetCountAtIndex(float size, int index) const {
    const int n = std::min(m_totalCellCount, static_cast<int>(walk_.size()));
    index = std::max(0, index);
    if (index >= n) return index;
    if (m_cellInterval < 0.0f) {
        // Negative gaps make the walked distance non-monotonic: walk item by item.
        int k = index;
        float sum = 0.0f;
        while (k < n) {
            sum += std::max(cellSize(k), 0.0f);
            ++k;
            if (sum >= size || k >= n) break;
            sum += m_cellInterval;
        }
        return k;
    }
    // The distance after walking items index .. j-1 is their walk sum less the last interval.
    const double target =
        walk_.Prefix(static_cast<size_t>(index)) + static_cast<double>(size) + m_cellInterval;
    // From index 0, three items of 100 with interval 10 and size 150 give target 160; the sums are
    // 110, 220, 330, so j is 2. The clamp counts at least one item even for size 0 and stops at n
    // when the items run out.
    const int j = static_cast<int>(walk_.LowerBound(target));
    return std::clamp(j, index + 1, n);
}

// The added interval is a gap before the first item: three items of 100 with interval 10 start at
// 10, 120 and 230, and the last ends at 330, exactly the total.
void ListView::Place(SceneObject* cell, int index) const {
    ListLayout::Place(cell, m_currentDir == ViewDirection::Vertical, GetTotalSize(index) + m_cellInterval);
}

void ListView::ResizeContent() {
    if (RectTransform* content = m_contentRectTransform.get())
        ListLayout::SetContentLength(*content, m_currentDir == ViewDirection::Vertical, m_totalViewSize);
}

void ListView::PlaceContent() {
    RectTransform* content = m_contentRectTransform.get();
    if (!content) return;
    Vector2 anchor(0.0f, 0.5f);
    bool alongY = false;
    if (m_currentDir == ViewDirection::Vertical && m_loadViewType == 0) {
        anchor = {0.5f, 1.0f};
        alongY = true;
    } else if (m_currentDir == ViewDirection::Vertical && m_loadViewType == 1) {
        anchor = {0.5f, 0.0f};
        alongY = true;
    }
    // Anchors and pivot share one point, so the zero position set last lines up the content's top,
    // bottom or left edge with the same edge of its parent.
    content->SetAnchorMin(anchor);
    content->SetAnchorMax(anchor);
    content->SetPivot(anchor);
    ListLayout::SetContentLength(*content, alongY, m_totalViewSize);
    content->SetAnchoredPosition(Vector2::zero);
}

void ListView::InitTableView(int count, OnRefreshCell updateFunc, int loadType, int viewloadType,
                             float intval, int loadStartIndex) {
    // Old lengths go first so that ResizeLengths starts from an empty vector and builds with the
    // new default length and interval. Otherwise a second run with no more items than before would
    // keep the old sums.
    m_cellSizeMap.clear();
    room_.Assign(0, 0.0);
    walk_.Assign(0, 0.0);
    m_loadCellType = loadType;
    m_loadViewType = viewloadType;
    m_scrollRect = GetComponent<ScrollRect>();
    m_rectTransform = GetComponent<RectTransform>();
    m_contentRectTransform = m_scrollRect ? m_scrollRect->content() : nullptr;
    ConnectScrollEvent();
    m_updateFunc = std::move(updateFunc);
    m_totalCellCount = std::max(0, count);
    m_cellInterval = intval;
    m_cells.clear();
    m_reUseCellList.Clear();
    m_contentOffset = Vector2::zero;
    if (ScrollRect* scroll = m_scrollRect.get()) {
        // Vertical wins when both axes are enabled, being tested last. This has to come before the
        // sizes are read below, because axis() depends on it.
        if (scroll->horizontal()) m_currentDir = ViewDirection::Horizontal;
        if (scroll->vertical()) m_currentDir = ViewDirection::Vertical;
    }
    m_visibleViewSize = m_rectTransform ? m_rectTransform->sizeDelta()[axis()] : 0.0f;
    auto* templateRect = m_cell ? m_cell->GetComponent<RectTransform>() : nullptr;
    m_cellDefaultSize = templateRect ? templateRect->sizeDelta()[axis()] : 0.0f;
    // Length 0 means an item takes no room and Relayout makes no cell for it, so a template
    // without a length counts as 1.
    if (m_cellDefaultSize == 0.0f) m_cellDefaultSize = 1.0f;
    ResizeLengths(m_totalCellCount);
    m_totalViewSize = GetTotalSize(m_totalCellCount);
    m_totalScrollDistance = m_totalViewSize - m_visibleViewSize;

    PlaceContent();
    // Ten items of 100 with interval 10 total 1100, and a window of 350 needs 4 of them: filling
    // from the end creates 6 to 9, filling from the start creates loadStartIndex to 3.
    const int fill = GetCountAtIndex(std::min(m_totalViewSize, m_visibleViewSize), 0);
    m_isSizeEnough = m_totalViewSize >= m_visibleViewSize;
    if (m_loadCellType != 0) {
        for (int i = m_totalCellCount - fill; i < m_totalCellCount; ++i) OnCellCreateAtIndex(i);
    } else {
        for (int i = loadStartIndex; i < fill; ++i) OnCellCreateAtIndex(i);
    }
}

// Changes only totals and the content's length. Live cells are left alone, so UpdateCellSize and
// DeleteCell follow it with ComputeRange and Relayout.
void ListView::UpdateTableView(int count) {
    m_totalCellCount = std::max(0, count);
    ResizeLengths(m_totalCellCount);
    m_totalViewSize = GetTotalSize(m_totalCellCount);
    m_isSizeEnough = m_totalViewSize > m_visibleViewSize;
    m_totalScrollDistance = m_totalViewSize - m_visibleViewSize;
    ResizeContent();
}

void ListView::OnScrollValueChanged(const Vector2& offset) {
    if (!m_isSizeEnough) return;
    // The vertical offset is 1 at the top and 0 at the bottom, hence the flip: with 750 to scroll,
    // 0.8 becomes 150 from the top.
    m_contentOffset = {offset.x * m_totalScrollDistance, (1.0f - offset.y) * m_totalScrollDistance};
    CalCellIndex();
}

void ListView::ComputeRange() {
    const float c = m_contentOffset[axis()];
    // For ten items of 100, interval 10, window 350 and offset 150, the two counts are 2 and 5, so
    // the range is 1 to 5: item 1 is cut by the window's start and item 5 is a spare just past its
    // end. An empty list gives 0 to -1, an empty range.
    m_startIndex = std::max(0, GetCountAtIndex(c, 0) - 1);
    m_endIndex =
        std::min(m_totalCellCount - 1, GetCountAtIndex(std::min(m_totalViewSize, c + m_visibleViewSize), 0));
}

// Recycles the live cells outside the range, moves the others to their places when asked, and creates
// the missing ones whose item takes room. A refresh callback may change lengths (and so the range)
// while this runs; the walk reads the range again at every step.
void ListView::Relayout(bool moveLiveCells) {
    if (moveLiveCells) {
        for (const auto& [index, cell] : m_cells)
            if (index >= m_startIndex && index <= m_endIndex && cell) Place(cell.get(), index);
    }
    const auto range = [this] { return ListLayout::Range{m_startIndex, m_endIndex}; };
    const auto createRoomy = [this](int index) {
        // DeleteCell hides an item whose data stays by setting its length to 0; without this test
        // its cell would come straight back.
        if (cellSize(index) != 0.0f) OnCellCreateAtIndex(index);
    };
    ListLayout::KeepRange(m_cells, m_reUseCellList, range, createRoomy);
}

// Scrolling changes no length, so the live cells already stand in their places and need no move.
void ListView::CalCellIndex() {
    ComputeRange();
    Relayout(false);
}

void ListView::OnCellCreateAtIndex(int index) {
    if (index < 0 || index >= m_totalCellCount || m_cells.contains(index)) return;
    SceneObject* cell = m_reUseCellList.Take(m_cell.get());
    if (!cell) return;
    cell->transform()->SetParent(m_contentRectTransform.get(), false);
    cell->transform()->SetLocalScale(Vector3::one);
    Place(cell, index);
    cell->SetActive(true);
    cell->transform()->SetAsLastSibling();
    // In the map before the callback, so the callback may set the item's real length at once.
    m_cells[index] = cell;
    if (m_updateFunc) m_updateFunc(cell, index);
}

void ListView::UpdateCellSize(int index, float size) {
    if (index < 0 || index >= m_totalCellCount) return;
    // Ends the recursion when a refresh callback sets the same length on every fill: the length is
    // stored before Relayout runs, so the repeated call returns here.
    if (cellSize(index) == size) return;
    SetLength(index, size);
    UpdateTableView(m_totalCellCount);
    ComputeRange();
    Relayout(true);
}

void ListView::DeleteCell(SceneObject* deleteObj, bool deleteData) {
    int index = -1;
    for (const auto& [i, cell] : m_cells)
        if (cell && cell.get() == deleteObj) {
            index = i;
            break;
        }
    if (index < 0) return;
    // Taken off the map before it is pooled, so the object is never both live and up for reuse.
    m_cells.erase(index);
    m_reUseCellList.Put(deleteObj);
    if (!deleteData) {
        UpdateCellSize(index, 0.0f);
        return;
    }
    const int n = m_totalCellCount;
    m_cellSizeMap.erase(m_cellSizeMap.begin() + index);
    // Moves the later cells down one index without refilling them. With 3 to 6 live and 4 deleted,
    // 5 becomes 4, 6 becomes 5, and the leftover 6 is erased after the loop. A gap at k + 1 moves
    // down as a gap.
    for (int k = index; k < m_endIndex; ++k) {
        auto next = m_cells.find(k + 1);
        if (next != m_cells.end())
            m_cells[k] = next->second;
        else
            m_cells.erase(k);
    }
    m_cells.erase(m_endIndex);
    // UpdateTableView would not do this: the vector still holds enough items, so ResizeLengths
    // returns early and the total would come from the old sums.
    RebuildTrees();
    UpdateTableView(n - 1);
    ComputeRange();
    Relayout(true);
}

void ListView::AddCells(int addCount) {
    for (int i = 0; i <= addCount; ++i)
        if (!m_cells.contains(m_endIndex + i)) OnCellCreateAtIndex(m_endIndex + i);
    m_endIndex += addCount;
}

void ListView::MoveToEnd() {
    RectTransform* content = m_contentRectTransform.get();
    if (!content) return;
    content->SetAnchoredPosition({content->anchoredPosition().x, m_totalViewSize - m_visibleViewSize});
}

void ListView::MoveToIndex(int index) {
    RectTransform* content = m_contentRectTransform.get();
    if (!content) return;
    index = std::clamp(index, 0, m_totalCellCount);
    // Items 0 .. index that exist: index may be the count itself, which has no item to read.
    const int last = std::min(index, m_totalCellCount - 1);
    const float sum = static_cast<float>(walk_.Prefix(static_cast<size_t>(last + 1)));
    // Puts the item's far end one interval before the window's end. With items of 100, interval 10
    // and window 350, index 4 gives 550 - 350 + 10 = 210; the window then ends at 560 and the item
    // at 550.
    const float p = sum - m_visibleViewSize + m_cellInterval;
    Log::Info("滑动到 第几条=" + std::to_string(index) + "  位置 = " + std::to_string(p) +
              "  总长度 = " + std::to_string(m_totalViewSize));
    content->SetAnchoredPosition({content->anchoredPosition().x, p});
}

void ListView::Clean() {
    ListLayout::DestroyChildren(m_contentRectTransform.get());
}

void ListView::OnDestroy() {
    DropScriptCallbacks();
    MonoBehaviour::OnDestroy();
}

void RegisterListView() {
    Reflect::Enum<ListView::ViewDirection>("ListView.ViewDirection")
        .Value("Horizontal", ListView::ViewDirection::Horizontal)
        .Value("Vertical", ListView::ViewDirection::Vertical);
    // GetCells and GetCellIndex go through lambdas so that scripts get a plain list and an index
    // instead of the map.
    Reflect::Class<ListView>("ListView")
        .Base<MonoBehaviour>()
        .Field("m_cell", &ListView::m_cell)
        .Method("InitTableView", &ListView::InitTableView)
        .Method("UpdateTableView", &ListView::UpdateTableView)
        .Method("UpdateCellSize", &ListView::UpdateCellSize)
        .Method("DeleteCell", &ListView::DeleteCell)
        .Method("AddCells", &ListView::AddCells)
        .Method("OnScrollValueChanged", &ListView::OnScrollValueChanged)
        .Method("CalCellIndex", &ListView::CalCellIndex)
        .Method("OnCellCreateAtIndex", &ListView::OnCellCreateAtIndex)
        .Method("MoveToEnd", &ListView::MoveToEnd)
        .Method("MoveToIndex", &ListView::MoveToIndex)
        .Method("IsTop", &ListView::IsTop)
        .Method("IsBottom", &ListView::IsBottom)
        .Method("GetTotalCellCount", &ListView::GetTotalCellCount)
        .Method("GetTotalSize", &ListView::GetTotalSize)
        .Method("GetCountAtIndex", &ListView::GetCountAtIndex)
        .Method("GetCells", [](ListView& v) { return ListLayout::LiveObjects(v.GetCells()); })
        .Method("GetCellIndex",
                [](ListView& v, SceneObject* cell) { return ListLayout::IndexOf(v.GetCells(), cell); })
        .Method("Clean", &ListView::Clean)
        .Property("m_startIndex", &ListView::startIndex)
        .Property("m_endIndex", &ListView::endIndex);
}

}  // namespace slg
