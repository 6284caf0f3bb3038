// TableViewBase: geometry, the visible range, recycling, row removal and the pager.
#include "ui/TableViewBase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/Time.h"
#include "platform/core/Mathf.h"
#include "platform/core/Quaternion.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/ObjectCloner.h"
#include "platform/scene/RectTransform.h"
#include "platform/tween/DOTween.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/events/PointerEventData.h"
#include "ui/ListLayout.h"
#include "ui/LiveInstances.h"
#include "ui/WidgetSound.h"

namespace slg {

using namespace platform;

namespace {

// Counts that come from dividing lengths made of whole steps: a quotient a hair below a whole number
// is that whole number (float sums of steps fall short of the exact product).
int FloorCount(float value) {
    // A quotient of 2.9995 gives 3, while 2.99 still gives 2.
    return static_cast<int>(std::floor(value + 1e-3f));
}

// Runs the range update once more when a callback asked for it while it was being applied; bounded so a
// callback that always asks cannot loop forever.
constexpr int kMaxRangePasses = 8;

}  // namespace

TableViewBase::TableViewBase() {
    LiveInstances<TableViewBase>::Add(this);
}

TableViewBase::~TableViewBase() {
    LiveInstances<TableViewBase>::Remove(this);
}

// Each call of these three is guarded by a null test, so a view that goes on scrolling afterwards
// still makes and places cells but no longer fills them.
void TableViewBase::DropScriptCallbacks() {
    m_updateFunc = nullptr;
    m_updateTitleFunc = nullptr;
    m_pageChangeFunc = nullptr;
}

ScrollRect* TableViewBase::scrollRect() const {
    return m_scrollRect.get();
}

RectTransform* TableViewBase::m_contentRectTransform() const {
    return m_contentRect.get();
}

// Both init methods call this, since titles are measured before InitTableView runs. Without a
// scroll rect the content is null too, which the later users of m_contentRect have to allow for.
void TableViewBase::LookUpComponents() {
    m_scrollRect = FindScrollRect();
    m_rectTransform = GetComponent<RectTransform>();
    m_contentRect = m_scrollRect ? m_scrollRect->content() : nullptr;
}

// Templates connect the scroll rect's change event to OnScrollValueChanged; a view built in code
// connects it here, once.
void TableViewBase::ConnectScrollEvent() {
    ListLayout::ConnectScrollEventOnce(*this, m_scrollRect.get(), scrollEventConnected_);
}

// With cells of 100, titles of 40 and an interval of 10, 20 cells and 2 titles take 20 * 110 + 2 *
// 50 = 2300; a window of 600 then leaves a scroll distance of 1700. The distance is negative when
// the content is shorter than the window.
void TableViewBase::ComputeTotals() {
    m_totalViewSize = step() * static_cast<float>(m_totalCellCount) +
                      titleStep() * static_cast<float>(m_titlePosition.size());
    m_totalScrollDistance = m_totalViewSize - m_visibleViewSize;
}

void TableViewBase::InitFields() {
    m_cells.clear();
    m_reUseCellList.Clear();
    m_contentOffset = Vector2::zero;
    if (ScrollRect* scroll = m_scrollRect.get()) {
        // Vertical is tested last, so it wins when the scroll rect allows both directions; with
        // neither, the earlier direction stays.
        if (scroll->horizontal()) m_currentDir = ViewDirection::Horizontal;
        if (scroll->vertical()) m_currentDir = ViewDirection::Vertical;
    }
    const int axis = m_currentDir == ViewDirection::Vertical ? 1 : 0;
    m_visibleViewSize = m_rectTransform ? m_rectTransform->rect().size()[axis] : 0.0f;
    // A missing template or rect measures 0. InitView and ApplyRange both check for a step that is
    // not positive before dividing by it.
    auto templateLength = [axis](SceneObject* object) {
        auto* rect = object ? object->GetComponent<RectTransform>() : nullptr;
        return rect ? rect->sizeDelta()[axis] : 0.0f;
    };
    m_cellSize = templateLength(m_cell.get());
    if (m_title) m_titleSize = templateLength(m_title.get());
    // Comes last because it needs the window, cell and title lengths read above.
    ComputeTotals();
}

// Has to run before setTitlePosition, which needs the interval and the template lengths read here.
// InitTableView comes after the titles are set: it measures again but leaves m_titlePosition and
// m_titleCount alone, so its totals include them.
void TableViewBase::InitTilteView(float intval) {
    LookUpComponents();
    m_cellInterval = intval;
    InitFields();
    m_titles.clear();
    m_reUseTitleList.Clear();
    m_titleCount1 = 0;
    m_titleCount2 = 0;
}

// `cells` is the number of cells before the title, which is also the index of the first cell in
// its section. With a title step of 50 and a cell step of 110, title 1 after 5 cells starts at 50
// + 550 = 600. An index outside the stored range appends, so titles are added in ascending order;
// the loops that stop at the first title past a limit rely on that order.
void TableViewBase::setTitlePosition(int index, int cells) {
    const float position = titleStep() * static_cast<float>(index) + step() * static_cast<float>(cells);
    if (index >= 0 && index < static_cast<int>(m_titlePosition.size())) {
        m_titlePosition[index] = position;
        m_titleCount[index] = cells;
    } else {
        m_titlePosition.push_back(position);
        m_titleCount.push_back(cells);
    }
}

float TableViewBase::CellPosition(int index) const {
    float titleSpace = 0.0f;
    if (!m_titleCount.empty()) {
        // k counts the titles at or before this cell. The first title has no interval ahead of it,
        // hence k - 1. With cells of 100, titles of 40, an interval of 10 and sections starting at
        // 0 and 5, cell 5 has k = 2 and starts at 80 + 10 + 500 + 60 = 650, just past the title
        // that fills 600 to 640.
        int k = 0;
        while (k < static_cast<int>(m_titleCount.size()) && m_titleCount[k] <= index) ++k;
        titleSpace = m_titleSize * static_cast<float>(k) + m_cellInterval * static_cast<float>(k - 1);
    }
    return titleSpace + m_cellSize * static_cast<float>(index) +
           m_cellInterval * static_cast<float>(index + 1);
}

void TableViewBase::Place(SceneObject* cell, float position) const {
    ListLayout::Place(cell, m_currentDir == ViewDirection::Vertical, position);
}

// Used for the first fill, when InitFields has just set the offset to zero. m_titleCount2 becomes
// the number of titles that start within the first window, and InitView takes their room off
// before it counts cells.
void TableViewBase::UpdateTitleCount() {
    if (m_titlePosition.empty()) return;
    const int axis = m_currentDir == ViewDirection::Vertical ? 1 : 0;
    const float c = m_contentOffset[axis];
    const float e = std::min(m_totalViewSize, c + m_visibleViewSize);
    m_titleCount1 = 0;
    m_titleCount2 = 0;
    for (float position : m_titlePosition) {
        if (c >= position) ++m_titleCount1;
        if (e < position) break;
        ++m_titleCount2;
    }
}

void TableViewBase::InitView() {
    RectTransform* content = m_contentRect.get();
    if (content) {
        const bool vertical = m_currentDir == ViewDirection::Vertical;
        // Anchors and pivot sit on the start edge, so an anchored position of zero shows the first
        // item and a change of length grows the content away from that edge.
        const Vector2 anchor = vertical ? Vector2(0.5f, 1.0f) : Vector2(0.0f, 0.5f);
        content->SetAnchorMin(anchor);
        content->SetAnchorMax(anchor);
        content->SetPivot(anchor);
        ListLayout::SetContentLength(*content, vertical, m_totalViewSize);
        content->SetAnchoredPosition(Vector2::zero);
    }
    const float titleRoom = titleStep() * static_cast<float>(m_titleCount2);
    int count = 0;
    if (step() <= 0.0f) {
        // A cell and interval adding up to nothing cannot be laid out (every cell would fit).
        Log::Error("TableView: the cell size plus interval must be positive");
        // With this flag off OnScrollValueChanged returns at once, so scrolling does not touch the
        // range.
        m_isSizeEnough = false;
    } else if (m_totalViewSize < m_visibleViewSize) {
        // Everything fits, so this counts the whole content and scroll events can be ignored.
        count = FloorCount((m_totalViewSize - titleRoom) / step());
        m_isSizeEnough = false;
    } else {
        // The extra cell is the one cut by the window's end: 600 / 110 gives 5 whole steps, and a
        // sixth cell starting at 560 is partly visible.
        count = FloorCount((m_visibleViewSize - titleRoom) / step()) + 1;
        m_isSizeEnough = true;
    }
    count = std::min(count, m_totalCellCount);
    for (int i = 0; i < count; ++i) OnCellCreateAtIndex(i);
    // An empty list ends at -1, which gives an empty range together with a start of 0.
    m_endIndex = count - 1;
    for (int j = 0; j < m_titleCount2; ++j) OnTitleCellCreateAtIndex(j);
}

void TableViewBase::InitTableView(int allcount, OnRefreshCell updateFunc, float intval, int targetPage,
                                  OnRefreshCell pageChangeFunc) {
    LookUpComponents();
    ConnectScrollEvent();
    m_updateFunc = std::move(updateFunc);
    // A negative count is treated as an empty list.
    m_totalCellCount = std::max(0, allcount);
    m_cellInterval = intval;
    InitFields();
    UpdateTitleCount();
    InitView();
    // The pager comes last: its page size needs the measured lengths, and its page callback looks
    // up a cell that InitView must already have made.
    if (isPageView) {
        m_pageChangeFunc = std::move(pageChangeFunc);
        InitManager(allcount, targetPage, false);
    }
}

// Changes only the count, the lengths and the page geometry. Cells are not made, recycled or
// refilled here, so a caller that wants the new range shown follows with CalCellIndex, as
// RemoveRow does.
void TableViewBase::UpdateTableView(int count) {
    m_totalCellCount = std::max(0, count);
    ComputeTotals();
    // Raised but not lowered here, so a list that grows to fill the window starts to answer scroll
    // events.
    if (m_totalViewSize >= m_visibleViewSize) m_isSizeEnough = true;
    if (RectTransform* content = m_contentRect.get())
        ListLayout::SetContentLength(*content, m_currentDir == ViewDirection::Vertical, m_totalViewSize);
    if (isPageView) UpdatePageGeometry(m_totalCellCount);
}

void TableViewBase::OnScrollValueChanged(const Vector2& offset) {
    if (!m_isSizeEnough) return;
    // The vertical normalized position is 1 at the top, while offsets count from the top, hence
    // the 1 - y. With a scroll distance of 1700, y = 0.75 gives an offset of 425.
    m_contentOffset = {offset.x * m_totalScrollDistance, (1.0f - offset.y) * m_totalScrollDistance};
    CalCellIndex();
}

void TableViewBase::CalCellIndex() {
    // A callback asked for the range while it is being applied. Only the wish is noted; the outer
    // call repeats the pass, so two walks over m_cells never overlap.
    if (rangeDepth_ > 0) {
        rangeAgain_ = true;
        return;
    }
    ++rangeDepth_;
    try {
        int passes = 0;
        // At most eight passes run; a request made during the eighth is dropped.
        do {
            rangeAgain_ = false;
            ApplyRange();
        } while (rangeAgain_ && ++passes < kMaxRangePasses);
    } catch (...) {
        // The depth must drop even when a callback throws. Otherwise each later call would only
        // set rangeAgain_ and the list would stop following the scroll.
        --rangeDepth_;
        throw;
    }
    --rangeDepth_;
}

void TableViewBase::ApplyRange() {
    const int axis = m_currentDir == ViewDirection::Vertical ? 1 : 0;
    float c = m_contentOffset[axis];
    float e = std::min(m_totalViewSize, c + m_visibleViewSize);
    int last = 0;
    if (!m_titlePosition.empty()) {
        // m_titleCount1 counts titles that start above the window, m_titleCount2 those that start
        // before its end. The break relies on ascending positions.
        m_titleCount1 = 0;
        m_titleCount2 = 0;
        for (size_t j = 0; j < m_titlePosition.size(); ++j) {
            if (c > m_titlePosition[j]) ++m_titleCount1;
            if (e <= m_titlePosition[j]) break;
            ++m_titleCount2;
            // The last cell before this title. If the window's end falls inside the title, taking
            // off the title's full length can lose that cell: with a title step of 150, a cell
            // step of 110 and a second title at 700, an end of 701 gives (701 - 300) / 110 = 3,
            // though cell 4 still belongs to the range.
            last = m_titleCount[j] - 1;
        }
        // Without the title room, c and e are plain multiples of the cell step. With titles at 0
        // and 600, a title step of 50 and a step of 110, a window from 425 to 1025 becomes 375 to
        // 925, which is cells 3 to 8.
        c -= titleStep() * static_cast<float>(m_titleCount1);
        e -= titleStep() * static_cast<float>(m_titleCount2);
    }
    if (step() <= 0.0f) {
        // An empty range, and no division by zero.
        m_startIndex = 0;
        m_endIndex = -1;
    } else {
        // An elastic pull past the start makes c negative; the range still begins at cell 0.
        m_startIndex = std::max(0, static_cast<int>(c / step()));
        m_endIndex = std::max(last, std::min(m_totalCellCount - 1, static_cast<int>(e / step())));
        // An empty list has no range (the title rule above would otherwise keep cell 0).
        m_endIndex = std::min(m_endIndex, m_totalCellCount - 1);
    }
    UpdateCells();
}

void TableViewBase::UpdateCells() {
    // The range is a function over the members, so a call made after a refresh callback sees the
    // values as they are then. The titles use a fixed copy instead.
    const auto range = [this] { return ListLayout::Range{m_startIndex, m_endIndex}; };
    const auto create = [this](int index) { OnCellCreateAtIndex(index); };
    ListLayout::KeepRange(m_cells, m_reUseCellList, range, create);
    UpdateTitleCells();
}

void TableViewBase::UpdateTitleCells() {
    if (m_titlePosition.empty()) return;
    // The titles' range is taken once, before any title callback runs.
    const auto range = [titles = ListLayout::Range{m_titleCount1 - 1, m_titleCount2 - 1}] { return titles; };
    const auto create = [this](int index) { OnTitleCellCreateAtIndex(index); };
    ListLayout::KeepRange(m_titles, m_reUseTitleList, range, create);
}

void TableViewBase::OnCellCreateAtIndex(int index) {
    // Only items that exist get a cell, and one cell each.
    if (index < 0 || index >= m_totalCellCount || m_cells.contains(index)) return;
    // From here on the cell is placed, then filled by the script, then shown, so a recycled cell
    // does not appear with its former item's content or position.
    SceneObject* cell = m_reUseCellList.Take(m_cell.get());
    if (!cell) return;
    RectTransform* content = m_contentRect.get();
    cell->transform()->SetParent(content, false);
    cell->transform()->SetLocalScale(Vector3::one);
    cell->transform()->SetLocalRotation(Quaternion::identity);
    Place(cell, CellPosition(index));
    // The script may destroy the cell in its callback. The Ref shows that afterwards, where the
    // raw pointer would dangle.
    Ref<SceneObject> keep(cell);
    if (m_updateFunc) m_updateFunc(cell, index);
    if (!keep) return;
    cell->SetActive(true);
    cell->transform()->SetAsLastSibling();
    // Entered only after the callback, so a script that reads the live cells while filling this
    // one does not find it there yet.
    m_cells[index] = keep;
}

// The title counterpart of OnCellCreateAtIndex, with the same order of place, fill and show. The
// position comes from m_titlePosition, so setTitlePosition must have run for this index.
void TableViewBase::OnTitleCellCreateAtIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_titlePosition.size())) {
        Log::Error("error index");
        return;
    }
    if (m_titles.contains(index)) return;
    SceneObject* title = m_reUseTitleList.Take(m_title.get());
    if (!title) return;
    title->transform()->SetParent(m_contentRect.get(), false);
    title->transform()->SetLocalScale(Vector3::one);
    title->transform()->SetLocalRotation(Quaternion::identity);
    Place(title, m_titlePosition[index]);
    Ref<SceneObject> keep(title);
    if (m_updateTitleFunc) m_updateTitleFunc(title, index);
    if (!keep) return;
    title->SetActive(true);
    title->transform()->SetAsLastSibling();
    m_titles[index] = keep;
}

void TableViewBase::MoveNext() {
    RectTransform* content = m_contentRect.get();
    // Nothing to do once the range reaches the last cell.
    if (!content || m_totalCellCount == m_endIndex + 1) return;
    DOAnchorPos(content, content->anchoredPosition() + Vector2(0.0f, step()), 0.3f);
}

void TableViewBase::MoveContentTo(float target, bool animate) {
    RectTransform* content = m_contentRect.get();
    if (!content) return;
    // Only y changes; x keeps its present value.
    const Vector2 position(content->anchoredPosition().x, target);
    if (animate)
        DOAnchorPos(content, position, 0.3f);
    else
        content->SetAnchoredPosition(position);
}

// Shrinks the row's cell away, moves the live cells after it up one index, brings one new cell in
// at the end and then lowers the count. With cells 3 to 8 live, removing 5 turns 6, 7 and 8 into
// 5, 6 and 7, and a new cell 8 shows the former item 9. The refresh callbacks already get the new
// indexes, so the script must take the row out of its data before calling this.
void TableViewBase::RemoveRow(int rowIndex) {
    for (int k = m_startIndex; k <= m_endIndex; ++k) {
        if (k == rowIndex) {
            auto it = m_cells.find(k);
            if (it == m_cells.end() || !it->second) continue;
            Ref<SceneObject> cell = it->second;
            m_cells.erase(it);
            // The view or the cell may be destroyed before the 0.2 s are over, so the tween's
            // callback holds Refs and tests both.
            Ref<TableViewBase> self(this);
            DOTween::Sequence()
                .Append(DOScale(cell->transform(), 0.01f, 0.2f).SetEase(Ease::InQuart))
                .AppendCallback([self, cell] {
                    SceneObject* object = cell.get();
                    if (!object) return;
                    // The scale goes back to one and the cell is hidden before it enters the pool,
                    // ready for its next use.
                    object->transform()->SetLocalScale(Vector3::one);
                    object->SetActive(false);
                    if (TableViewBase* view = self.get()) view->m_reUseCellList.Keep(cell.get());
                });
        } else if (k > rowIndex) {
            auto it = m_cells.find(k);
            if (it == m_cells.end()) continue;
            Ref<SceneObject> cell = it->second;
            // Going upward, slot k - 1 has already been erased or moved on, so no live cell is
            // lost by the overwrite.
            m_cells[k - 1] = cell;
            if (!cell) continue;
            // Stops a glide left from an earlier removal, which would pull the cell towards its
            // old slot.
            DOKill(cell->transform());
            DOLocalMoveY(cell->transform(), -std::fabs(CellPosition(k - 1)), 0.4f);
            // The cell keeps its item but has a new index, so the script must fill it again.
            if (m_updateFunc) m_updateFunc(cell.get(), k - 1);
        }
    }
    // After the shift this key still names the cell that now also stands at m_endIndex - 1; left
    // in place, it would block the new cell below.
    m_cells.erase(m_endIndex);
    if (m_endIndex < m_totalCellCount - 1) {
        const int index = m_endIndex;
        OnCellCreateAtIndex(index);
        // Looked up afresh, because the refresh callback inside OnCellCreateAtIndex may have
        // changed the map.
        auto it = m_cells.find(index);
        if (it != m_cells.end() && it->second) {
            SceneObject* cell = it->second.get();
            const float position = std::fabs(CellPosition(index));
            // The new cell starts one step below its slot and glides up together with the others.
            cell->transform()->SetLocalPosition({0.0f, -position - step(), 0.0f});
            DOKill(cell->transform());
            DOLocalMoveY(cell->transform(), -position, 0.4f);
            if (m_updateFunc) m_updateFunc(cell, index);
        }
    }
    UpdateTableView(m_totalCellCount - 1);
    // Applies the range for the smaller count, once the totals above are up to date.
    CalCellIndex();
}

void TableViewBase::Clean() {
    if (RectTransform* content = m_contentRect.get()) {
        // Walks a copy, as destroying children may change the content's own list.
        for (Transform* child : std::vector<Transform*>(content->children()))
            Object::Destroy(child->gameObject());
    }
    // Emptied so that the next setTitlePosition calls append from the start. The cell map and pool
    // are cleared by InitFields, the title ones by InitTilteView, so a full rebuild runs Clean,
    // InitTilteView, setTitlePosition for each title and then InitTableView.
    m_titlePosition.clear();
    m_titleCount.clear();
}

// --- pager --------------------------------------------------------------------------------------

void TableViewBase::UpdatePageGeometry(int pageNum) {
    const int perPage = m_cellSize > 0.0f ? static_cast<int>(std::floor(m_visibleViewSize / m_cellSize)) : 0;
    if (perPage <= 0)
        // A cell longer than the window: everything is one page.
        m_pageCount = pageNum > 0 ? 1 : 0;
    else
        m_pageCount = (std::max(0, pageNum) + perPage - 1) / perPage;
    // The normalized distance between neighbouring pages: 4 pages lie 1/3 apart. One page divides
    // by zero, and the infinite result is clamped to 1; no pages gives -1, clamped to 0.
    m_pageAreaSize = Mathf::Clamp01(1.0f / static_cast<float>(m_pageCount - 1));
}

void TableViewBase::InitManager(int pageNum, int targetPage, bool isShowAnim) {
    UpdatePageGeometry(pageNum);
    // InitManager can run again for the same view; a second set of listeners would turn two pages
    // per click.
    if (!isRegistEvent) {
        Ref<TableViewBase> self(this);
        if (Button* last = pageLastButton.get())
            last->onClick().AddListener([self] {
                if (TableViewBase* view = self.get()) view->PageStep(-1);
            });
        if (Button* next = pageNextButton.get())
            next->onClick().AddListener([self] {
                if (TableViewBase* view = self.get()) view->PageStep(+1);
            });
        isRegistEvent = true;
    }
    // Normalized position 1 is the top, so the highest page number is the top page of a vertical
    // list. A target of 1 out of 4 becomes page 3, at 3 * 1/3 = 1; a target of 0 becomes 4, which
    // ChangePage clamps to 3 as well. Horizontal targets count from 0 and are used as they are.
    if (m_currentDir == ViewDirection::Vertical) targetPage = m_pageCount - targetPage;
    ChangePage(targetPage, isShowAnim);
}

void TableViewBase::PageStep(int direction) {
    // The inner max keeps the upper bound from falling below 0 when there are no pages, as
    // std::clamp requires. At either end the target equals the current page, and the press does
    // nothing.
    const int target = std::clamp(m_nowPage + direction, 0, std::max(0, m_pageCount - 1));
    if (target != m_nowPage) ChangePage(target, true);
}

float TableViewBase::ListNormalizedPosition() const {
    ScrollRect* scroll = m_scrollRect.get();
    if (!scroll) return 0.0f;
    return m_currentDir == ViewDirection::Vertical ? scroll->verticalNormalizedPosition()
                                                   : scroll->horizontalNormalizedPosition();
}

void TableViewBase::SetListNormalizedPosition(float value) {
    ScrollRect* scroll = m_scrollRect.get();
    if (!scroll) return;
    if (m_currentDir == ViewDirection::Vertical)
        scroll->SetVerticalNormalizedPosition(value);
    else
        scroll->SetHorizontalNormalizedPosition(value);
}

void TableViewBase::ChangePage(int pageNum, bool isShowAnim) {
    Log::Info("changePageNum    =  " + std::to_string(pageNum) + "  m_nowPage=" + std::to_string(m_nowPage));
    // The lower bound is applied last, so a pager without pages ends at 0 and not at -1.
    pageNum = std::min(pageNum, m_pageCount - 1);
    pageNum = std::max(pageNum, 0);
    m_nowPage = pageNum;
    if (isShowAnim) {
        // Only sets the goal; Update moves the list there frame by frame. The page callback and
        // the label below do not wait for the movement.
        scrollNeedMove_ = true;
        scrollTargetValue = m_pageAreaSize * static_cast<float>(pageNum);
        // Each animation starts from rest, not with the speed left from the one before.
        scrollMoveSpeed = 0.0f;
    } else {
        SetListNormalizedPosition(m_pageAreaSize * static_cast<float>(pageNum));
    }
    // Also runs when the page has not changed, for example when a short drag springs back.
    if (m_pageChangeFunc) {
        Log::Info("调用回调函数");
        // The page's cell may not be live (scrolled away or never made): the script then gets none.
        auto it = m_cells.find(m_nowPage);
        m_pageChangeFunc(it != m_cells.end() ? it->second.get() : nullptr, m_nowPage);
    }
    ChangePageText(m_nowPage);
}

void TableViewBase::ShowButton(Button* button, bool shown) {
    if (button && button->gameObject()->activeSelf() != shown) button->gameObject()->SetActive(shown);
}

void TableViewBase::ChangePageText(int num) {
    m_nowPage = std::max(std::min(num, m_pageCount - 1), 0);
    if (Text* label = pageNumText.get())
        label->SetText(std::to_string(m_nowPage + 1) + "/" + std::to_string(m_pageCount));
    Button* last = pageLastButton.get();
    Button* next = pageNextButton.get();
    // Without buttons the scroll rect is left as it is, even for a single page.
    if (!last && !next) return;
    ScrollRect* scroll = m_scrollRect.get();
    if (m_pageCount == 1) {
        if (scroll) scroll->SetEnabled(false);
        ShowButton(last, false);
        ShowButton(next, false);
        return;
    }
    // Both are shown first, so that the checks below only have to hide what the current page or
    // the switch rules out.
    ShowButton(last, true);
    ShowButton(next, true);
    if (scroll) scroll->SetEnabled(true);
    SetButtonStatus(buttonPageEnable);
    if (!buttonPageEnable) return;
    if (m_nowPage == 0) ShowButton(last, false);
    if (m_nowPage == m_pageCount - 1) ShowButton(next, false);
    if (m_nowPage > 0) ShowButton(last, true);
    if (m_nowPage < m_pageCount - 1) ShowButton(next, true);
}

void TableViewBase::SetButtonStatus(bool value) {
    buttonPageEnable = value;
    // Turning the buttons on is only recorded here; they appear again at the next ChangePageText.
    if (value) return;
    ShowButton(pageLastButton.get(), false);
    ShowButton(pageNextButton.get(), false);
}

void TableViewBase::StepPageAnimation(float dt) {
    const float current = ListNormalizedPosition();
    // The smoothing closes in on the target ever more slowly, so within 0.01 the list is put
    // exactly on the page and the animation ends.
    if (std::fabs(current - scrollTargetValue) < 0.01f) {
        SetListNormalizedPosition(scrollTargetValue);
        scrollNeedMove_ = false;
        return;
    }
    // scrollMoveSpeed carries the velocity from one frame to the next, so it must not be reset
    // during a movement.
    SetListNormalizedPosition(Mathf::SmoothDamp(current, scrollTargetValue, scrollMoveSpeed,
                                                SCROLL_SMOOTH_TIME, Mathf::Infinity, dt));
}

void TableViewBase::Update() {
    if (isPageView && scrollNeedMove_) StepPageAnimation(Time::deltaTime());
}

void TableViewBase::OnBeginDrag(PointerEventData& /*eventData*/) {
    // The finger takes over; a page animation still running would pull against it.
    scrollNeedMove_ = false;
    scrollTargetValue = 0.0f;
}

void TableViewBase::OnEndDrag(PointerEventData& /*eventData*/) {
    if (!isPageView) return;
    const float p = ListNormalizedPosition();
    const float d = p - m_pageAreaSize * static_cast<float>(m_nowPage);
    int page = m_nowPage;
    // With the default m_dragNum of 3, a drag has to cover 3/10 of a page. With 4 pages and page 1
    // at 0.333, the limit is 0.1: a release at 0.45 goes to page 2, one at 0.40 returns to page 1.
    // However long the drag, it turns one page at most, and ChangePage clamps a step past either
    // end.
    if (std::fabs(d) >= m_pageAreaSize / 10.0f * m_dragNum) page += d >= 0.0f ? 1 : -1;
    if (page != m_nowPage) WidgetSound::PlayEffect("sfx_button_click_heavy", false);
    ChangePage(page, true);
}

void TableViewBase::OnDestroy() {
    // The script functions are let go before the base class tears down, so nothing that runs later
    // reaches them.
    DropScriptCallbacks();
    MonoBehaviour::OnDestroy();
}

void RegisterTableViewBase() {
    Reflect::Enum<TableViewBase::ViewDirection>("TableViewBase.ViewDirection")
        .Value("Horizontal", TableViewBase::ViewDirection::Horizontal)
        .Value("Vertical", TableViewBase::ViewDirection::Vertical);
    // The strings are the names scripts use, so renaming a C++ member must leave its string
    // unchanged. SetButtonStatus is registered as a property: scripts assign to it, and reading it
    // yields an empty value.
    Reflect::Class<TableViewBase>("TableViewBase")
        .Base<MonoBehaviour>()
        .Field("m_cell", &TableViewBase::m_cell)
        .Field("m_title", &TableViewBase::m_title)
        .Field("isPageView", &TableViewBase::isPageView)
        .Field("pageLastButton", &TableViewBase::pageLastButton)
        .Field("pageNextButton", &TableViewBase::pageNextButton)
        .Field("pageNumText", &TableViewBase::pageNumText)
        .Field("m_dragNum", &TableViewBase::m_dragNum)
        .StaticProperty("SCROLL_SMOOTH_TIME", [] { return TableViewBase::SCROLL_SMOOTH_TIME; })
        .Method("InitTilteView", &TableViewBase::InitTilteView)
        .Method("setTitlePosition", &TableViewBase::setTitlePosition)
        .Method("SetTitleFunc", &TableViewBase::SetTitleFunc)
        .Method("GetTitlePosition", &TableViewBase::GetTitlePosition)
        .Method("GetTitles", [](TableViewBase& v) { return ListLayout::LiveObjects(v.GetTitles()); })
        .Method("GetCells", [](TableViewBase& v) { return ListLayout::LiveObjects(v.GetCells()); })
        .Method("GetCellIndex",
                [](TableViewBase& v, SceneObject* cell) { return ListLayout::IndexOf(v.GetCells(), cell); })
        .Method("GetTitleIndex",
                [](TableViewBase& v, SceneObject* t) { return ListLayout::IndexOf(v.GetTitles(), t); })
        .Method("InitTableView", &TableViewBase::InitTableView)
        .Method("UpdateTableView", &TableViewBase::UpdateTableView)
        .Method("OnScrollValueChanged", &TableViewBase::OnScrollValueChanged)
        .Method("CalCellIndex", &TableViewBase::CalCellIndex)
        .Method("OnCellCreateAtIndex", &TableViewBase::OnCellCreateAtIndex)
        .Method("MoveNext", &TableViewBase::MoveNext)
        .Method("RemoveRow", &TableViewBase::RemoveRow)
        .Method("Clean", &TableViewBase::Clean)
        .Method("InitManager", &TableViewBase::InitManager)
        .Method("ChangePage", &TableViewBase::ChangePage)
        .Method("ChangePageText", &TableViewBase::ChangePageText)
        .Property(
            "SetButtonStatus", [](TableViewBase&) { return Value(); }, &TableViewBase::SetButtonStatus)
        .Property("GetPageNum", &TableViewBase::GetPageNum)
        .Method("SetDragNum", &TableViewBase::SetDragNum)
        .Property("m_startIndex", &TableViewBase::startIndex)
        .Property("m_endIndex", &TableViewBase::endIndex)
        .Property("m_totalCellCount", &TableViewBase::totalCellCount)
        .Property("m_pageCount", &TableViewBase::pageCount)
        .Property("m_totalViewSize", &TableViewBase::totalViewSize);
}

}  // namespace slg
